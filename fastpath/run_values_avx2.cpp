// The closed-form run values and depth tests eight pixels at a time.
// Compiled with -mavx2 alone (never FMA: the closed form's product and sum
// round one after the other, as its bound assumes); it includes only data
// declarations.
#include <immintrin.h>

#include <cstdint>

#include "fastpath/run_values.h"
#include "scene/depth_code.h"

namespace {

// Codes beyond +-kHoldAt round to a clamp of OkrSimU, 0 or 65535, whatever
// they are: held there, they keep the conversion within 32 bits.
constexpr double kHoldAt = 70000;
// Codes within +-kNoHold need no hold (the packing reaches the clamps).
constexpr double kNoHold = 65536;

// Four pixels' depth codes as whole numbers, rounded to nearest, and where
// that rounding is sure: x lies farther than the bound from the half
// between two whole numbers, |x - nearest| < SureWithin = 0.5 - bound. Sure
// codes are those of OkrSim's rounding (halves down) of every value within
// the bound of x, so the tie rule plays no part.
template <bool Held>
__m128i Nearest(__m256d x, __m256d SureWithin, __m256d& Unsure) {
  if (Held) x = _mm256_max_pd(_mm256_min_pd(x, _mm256_set1_pd(kHoldAt)), _mm256_set1_pd(-kHoldAt));
  const __m256d I = _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d Off = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(x, I));
  Unsure = _mm256_or_pd(Unsure, _mm256_cmp_pd(Off, SureWithin, _CMP_NLT_UQ));
  return _mm256_cvttpd_epi32(I);
}

// One run's pass, eight pixels a group; Tail for the last group when it
// has fewer than eight.
template <bool Held>
struct Pass {
  const ClosedFormRun& R;
  // The batch's entries are reached from one pointer and the run's first
  // entry, so that the loop keeps them in two registers.
  PixelBatch& B;
  const int At;
  std::uint16_t* const Z;
  std::uint16_t* const CellsBefore;
  const int ZCells;
  int* const NeighbourDecided;
  __m256d H0, DH, X0, DX;
  __m256 RowV;
  __m256d SureWithin, k;
  __m128i Offsets;
  int NeighbourDecidedCount = 0;

  Pass(const ClosedFormRun& Run, const RunTarget& Target)
      : R(Run),
        B(*Target.Pixels),
        At(Target.Start),
        Z(Target.Z),
        CellsBefore(Target.CellsBefore),
        ZCells(Target.ZCells),
        NeighbourDecided(Target.NeighbourDecided),
        H0(_mm256_set1_pd(Run.H)),
        DH(_mm256_set1_pd(Run.DH)),
        X0(_mm256_set1_pd(Run.Xst)),
        DX(_mm256_set1_pd(Run.DX)),
        RowV(_mm256_set1_ps(static_cast<float>(Run.Row))),
        // With x + 2000 as sure as x (HPlus2000Bound covers both
        // roundings), x + 2000 rounds to the nearest whole number of x
        // plus 2000.
        SureWithin(_mm256_set1_pd(0.5 - Run.HPlus2000Bound)),
        k(_mm256_set_pd(3, 2, 1, 0)),
        Offsets(_mm_add_epi16(_mm_set1_epi16(static_cast<short>(Run.Offset)),
                              _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0))) {}

  // Pixels i .. i + m - 1 (m = 8 but in the tail). False where a code is
  // not sure: nothing of this group is written.
  template <bool Tail>
  bool Group(int i, int m) {
    __m256d UnsureLow = _mm256_setzero_pd(), UnsureHigh = _mm256_setzero_pd();
    const __m256d Four = _mm256_set1_pd(4);
    const __m256d h = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m256d h2 = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x2 = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m128i CodesLow = Nearest<Held>(h, SureWithin, UnsureLow),
                  CodesHigh = Nearest<Held>(h2, SureWithin, UnsureHigh);
    int Unsure = _mm256_movemask_pd(UnsureLow) | _mm256_movemask_pd(UnsureHigh) << 4;
    if (Tail) Unsure &= (1 << m) - 1;  // past the run: of no use
    if (Unsure != 0) return false;
    const int j = At + i;
    _mm256_storeu_ps(B.HF + j, _mm256_set_m128(_mm256_cvtpd_ps(h2), _mm256_cvtpd_ps(h)));
    _mm256_storeu_ps(B.XstF + j, _mm256_set_m128(_mm256_cvtpd_ps(x2), _mm256_cvtpd_ps(x)));
    _mm256_storeu_ps(B.RowF + j, RowV);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.Offset + j), Offsets);
    Offsets = _mm_add_epi16(Offsets, _mm_set1_epi16(8));
    // Signed 32-bit to unsigned 16-bit saturates at 0 and 65535: OkrSimU's
    // clamps.
    const __m128i C2000 = _mm_set1_epi32(static_cast<int>(kDepthTolerance));
    const __m128i Code = _mm_packus_epi32(CodesLow, CodesHigh);
    const __m128i HiddenAt =
        _mm_packus_epi32(_mm_add_epi32(CodesLow, C2000), _mm_add_epi32(CodesHigh, C2000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.Code + j), Code);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.HiddenAt + j), HiddenAt);

    // The depth tests. Lanes past the run are neither nearer nor in
    // between, and their cells are written back as they were; near the end
    // of the buffer the tail's cells go through a copy, so that no cell
    // past it is touched.
    alignas(16) std::uint16_t Copy[8];
    std::uint16_t* Cells = Z + i;
    __m128i Lanes = _mm_set1_epi16(-1);
    const bool Copied = Tail && ZCells - i < 8;
    if (Tail) {
      Lanes = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(m)),
                              _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
      if (Copied) {
        for (int c = 0; c < 8; ++c) Copy[c] = c < m ? Z[i + c] : 0;
        Cells = Copy;
      }
    }
    const __m128i Sign = _mm_set1_epi16(static_cast<short>(0x8000));
    const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Cells));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(CellsBefore + i), Old);
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_and_si128(Lanes, _mm_cmplt_epi16(s, _mm_xor_si128(HiddenAt, Sign)));
    const __m128i Nearer = _mm_and_si128(Near, _mm_cmplt_epi16(s, _mm_xor_si128(Code, Sign)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Cells), _mm_blendv_epi8(Old, Code, Nearer));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(B.Visible + j), _mm_packus_epi16(Drawn, Drawn));
    if (Copied) {
      for (int c = 0; c < m; ++c) Z[i + c] = Copy[c];
    }
    // One bit of each 16-bit lane's pair: the lanes in between.
    for (int NeighbourMask = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near)) & 0x5555;
         NeighbourMask != 0; NeighbourMask &= NeighbourMask - 1)
      NeighbourDecided[NeighbourDecidedCount++] =
          i + __builtin_ctz(static_cast<unsigned>(NeighbourMask)) / 2;
    return true;
  }

  // A code the sums could round otherwise: the cells tested so far, those
  // of the groups before column Failed, go back to what they held.
  bool Undo(int Failed) {
    for (int c = 0; c < Failed; ++c) Z[c] = CellsBefore[c];
    return false;
  }

  bool Run() {
    const int n = R.Count;
    int i = 0;
    for (; i + 8 <= n; i += 8)
      if (!Group<false>(i, 8)) return Undo(i);
    if (i < n && !Group<true>(i, n - i)) return Undo(i);
    return true;
  }
};

}  // namespace

bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& Target,
                       int& NeighbourDecidedCount) {
  const double Low = R.H < R.H1 ? R.H : R.H1, High = R.H < R.H1 ? R.H1 : R.H;
  bool Sure;
  if (Low > -kNoHold && High < kNoHold) {
    Pass<false> P(R, Target);
    Sure = P.Run();
    NeighbourDecidedCount = P.NeighbourDecidedCount;
  } else {
    Pass<true> P(R, Target);
    Sure = P.Run();
    NeighbourDecidedCount = P.NeighbourDecidedCount;
  }
  return Sure;
}
