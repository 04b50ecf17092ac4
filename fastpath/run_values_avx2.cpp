// The closed-form run values and depth tests eight pixels at a time.
// Compiled with -mavx2 alone (never FMA: the closed form's product and sum
// round one after the other, as its bound assumes); it includes only data
// declarations.
#include <immintrin.h>

#include <cstdint>

#include "fastpath/run_values.h"

namespace {

// Four pixels' depth codes as whole numbers, rounded to nearest, and where
// that rounding is sure: x lies farther than Room from the half between
// two whole numbers, |x - nearest| < 0.5 - Room. Sure codes are those of
// OkrSim's rounding (halves down) of every value within Room of x, so the
// tie rule plays no part. Held: x may lie beyond +-70000, where only the
// clamp at 0 or 65535 that follows counts; the hold keeps the conversion
// within 32 bits.
template <bool Held>
__m128i Nearest(__m256d x, __m256d Within, __m256d& Unsure) {
  if (Held) x = _mm256_max_pd(_mm256_min_pd(x, _mm256_set1_pd(70000)), _mm256_set1_pd(-70000));
  const __m256d I = _mm256_round_pd(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d Off = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(x, I));
  Unsure = _mm256_or_pd(Unsure, _mm256_cmp_pd(Off, Within, _CMP_NLT_UQ));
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
  std::uint16_t* const Was;
  const int ZRoom;
  int* const Between;
  __m256d H0, DH, X0, DX;
  __m256 RowV;
  __m256d Within, k;
  __m128i Cell;
  int Count = 0;

  Pass(const ClosedFormRun& Run, const RunTarget& Target)
      : R(Run),
        B(*Target.Batch),
        At(Target.Start),
        Z(Target.Z),
        Was(Target.Was),
        ZRoom(Target.ZRoom),
        Between(Target.Between),
        H0(_mm256_set1_pd(Run.H)),
        DH(_mm256_set1_pd(Run.DH)),
        X0(_mm256_set1_pd(Run.Xst)),
        DX(_mm256_set1_pd(Run.DX)),
        RowV(_mm256_set1_ps(static_cast<float>(Run.Row))),
        // With x + 2000 as sure as x (the caller's TRoom covers both
        // roundings), x + 2000 rounds to the nearest whole number of x
        // plus 2000.
        Within(_mm256_set1_pd(0.5 - Run.TRoom)),
        k(_mm256_set_pd(3, 2, 1, 0)),
        Cell(_mm_add_epi16(_mm_set1_epi16(static_cast<short>(Run.Offset)),
                           _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0))) {}

  // Pixels i .. i + m - 1 (m = 8 but in the tail). False where a code is
  // not sure: nothing of this group is written.
  template <bool Tail>
  bool Group(int i, int m) {
    __m256d No = _mm256_setzero_pd(), No2 = _mm256_setzero_pd();
    const __m256d Four = _mm256_set1_pd(4);
    const __m256d h = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m256d h2 = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x2 = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m128i a = Nearest<Held>(h, Within, No), b = Nearest<Held>(h2, Within, No2);
    int Unsure = _mm256_movemask_pd(No) | _mm256_movemask_pd(No2) << 4;
    if (Tail) Unsure &= (1 << m) - 1;  // past the run: of no use
    if (Unsure != 0) return false;
    const int j = At + i;
    _mm256_storeu_ps(B.HF + j, _mm256_set_m128(_mm256_cvtpd_ps(h2), _mm256_cvtpd_ps(h)));
    _mm256_storeu_ps(B.XstF + j, _mm256_set_m128(_mm256_cvtpd_ps(x2), _mm256_cvtpd_ps(x)));
    _mm256_storeu_ps(B.RowF + j, RowV);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.Offset + j), Cell);
    Cell = _mm_add_epi16(Cell, _mm_set1_epi16(8));
    // Signed 32-bit to unsigned 16-bit saturates at 0 and 65535: OkrSimU's
    // clamps.
    const __m128i C2000 = _mm_set1_epi32(2000);
    const __m128i u = _mm_packus_epi32(a, b);
    const __m128i t = _mm_packus_epi32(_mm_add_epi32(a, C2000), _mm_add_epi32(b, C2000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.U + j), u);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(B.T + j), t);

    // The depth tests. Lanes past the run are neither nearer nor in
    // between, and their cells are written back as they were; near the end
    // of the buffer the tail's cells go through a copy, so that no cell
    // past it is touched.
    alignas(16) std::uint16_t Copy[8];
    std::uint16_t* Cells = Z + i;
    __m128i Lanes = _mm_set1_epi16(-1);
    const bool Copied = Tail && ZRoom - i < 8;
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
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Was + i), Old);
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_and_si128(Lanes, _mm_cmplt_epi16(s, _mm_xor_si128(t, Sign)));
    const __m128i Nearer = _mm_and_si128(Near, _mm_cmplt_epi16(s, _mm_xor_si128(u, Sign)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Cells), _mm_blendv_epi8(Old, u, Nearer));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(B.Visible + j), _mm_packus_epi16(Drawn, Drawn));
    if (Copied) {
      for (int c = 0; c < m; ++c) Z[i + c] = Copy[c];
    }
    for (int Mid = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near)) & 0x5555; Mid != 0;
         Mid &= Mid - 1)
      Between[Count++] = i + __builtin_ctz(static_cast<unsigned>(Mid)) / 2;
    return true;
  }

  bool Run() {
    const int n = R.Count;
    int i = 0;
    bool Sure = true;
    for (; Sure && i + 8 <= n; i += 8) Sure = Group<false>(i, 8);
    if (Sure && i < n) Sure = Group<true>(i, n - i), i += 8;
    if (Sure) return true;
    // A code the sums could round otherwise: the cells tested so far go
    // back to what they held.
    for (int c = 0; c < i - 8; ++c) Z[c] = Was[c];
    return false;
  }
};

}  // namespace

bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& O, int& Betweens) {
  // Codes within +-65536 need no hold (and reach the clamps by the packing).
  const double Low = R.H < R.H1 ? R.H : R.H1, High = R.H < R.H1 ? R.H1 : R.H;
  bool Sure;
  if (Low > -65536 && High < 65536) {
    Pass<false> P(R, O);
    Sure = P.Run();
    Betweens = P.Count;
  } else {
    Pass<true> P(R, O);
    Sure = P.Run();
    Betweens = P.Count;
  }
  return Sure;
}
