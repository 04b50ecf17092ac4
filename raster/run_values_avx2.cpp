// The closed-form run values and depth tests eight pixels at a time.
// Compiled with -mavx2 alone (never FMA: the closed form's product and sum
// round one after the other, as its bound assumes); it includes only data
// declarations.
#include <immintrin.h>

#include <cstdint>

#include "raster/run_values.h"

namespace {

// Four pixels' depth codes as whole numbers, rounded to nearest, and where
// that rounding is sure: x lies farther than Room from the half between
// two whole numbers, |x - nearest| < 0.5 - Room. Sure codes are those of
// OkrSim's rounding (halves down) of every value within Room of x, so the
// tie rule plays no part. Beyond +-70000 only the clamp at 0 or 65535 that
// follows counts, and the hold keeps the conversion within 32 bits.
__m128i Nearest(__m256d x, __m256d Within, __m256d& Unsure) {
  const __m256d Held = _mm256_max_pd(_mm256_min_pd(x, _mm256_set1_pd(70000)), _mm256_set1_pd(-70000));
  const __m256d I = _mm256_round_pd(Held, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  const __m256d Off = _mm256_andnot_pd(_mm256_set1_pd(-0.0), _mm256_sub_pd(Held, I));
  Unsure = _mm256_or_pd(Unsure, _mm256_cmp_pd(Off, Within, _CMP_NLT_UQ));
  return _mm256_cvttpd_epi32(I);
}

}  // namespace

bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& O, int& Betweens) {
  const int n = R.Count;
  // Locals, so that the stores cannot be taken to change them.
  double *const H = O.H, *const Xst = O.Xst, *const Row = O.Row;
  std::uint16_t *const Offset = O.Offset, *const U = O.U, *const T = O.T, *const Z = O.Z,
                *const Was = O.Was;
  std::uint8_t* const Visible = O.Visible;
  int* const Between = O.Between;
  const __m256d H0 = _mm256_set1_pd(R.H), DH = _mm256_set1_pd(R.DH), X0 = _mm256_set1_pd(R.Xst),
                DX = _mm256_set1_pd(R.DX), RowV = _mm256_set1_pd(R.Row), Four = _mm256_set1_pd(4);
  // With x + 2000 as sure as x (the caller's TRoom covers both roundings),
  // x + 2000 rounds to the nearest whole number of x plus 2000.
  const __m256d Within = _mm256_set1_pd(0.5 - R.TRoom);
  const __m128i C2000 = _mm_set1_epi32(2000), Sign = _mm_set1_epi16(static_cast<short>(0x8000));
  __m256d k = _mm256_set_pd(3, 2, 1, 0);
  __m128i Cell = _mm_add_epi16(_mm_set1_epi16(static_cast<short>(R.Offset)),
                               _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
  int Count = 0;
  alignas(16) std::uint16_t Tail[8];
  for (int i = 0; i < n; i += 8) {
    const int m = n - i < 8 ? n - i : 8;
    __m256d No = _mm256_setzero_pd(), No2 = _mm256_setzero_pd();
    const __m256d h = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m256d h2 = _mm256_add_pd(H0, _mm256_mul_pd(k, DH));
    const __m256d x2 = _mm256_add_pd(X0, _mm256_mul_pd(k, DX));
    k = _mm256_add_pd(k, Four);
    const __m128i a = Nearest(h, Within, No), b = Nearest(h2, Within, No2);
    int Unsure = _mm256_movemask_pd(No) | _mm256_movemask_pd(No2) << 4;
    if (m < 8) Unsure &= (1 << m) - 1;  // past the run: of no use
    if (Unsure != 0) {
      // A code the sums could round otherwise: the cells tested so far go
      // back to what they held.
      for (int j = 0; j < i; ++j) Z[j] = Was[j];
      return false;
    }
    _mm256_storeu_pd(H + i, h);
    _mm256_storeu_pd(H + i + 4, h2);
    _mm256_storeu_pd(Xst + i, x);
    _mm256_storeu_pd(Xst + i + 4, x2);
    _mm256_storeu_pd(Row + i, RowV);
    _mm256_storeu_pd(Row + i + 4, RowV);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Offset + i), Cell);
    Cell = _mm_add_epi16(Cell, _mm_set1_epi16(8));
    // Signed 32-bit to unsigned 16-bit saturates at 0 and 65535: OkrSimU's
    // clamps.
    const __m128i u = _mm_packus_epi32(a, b);
    const __m128i t = _mm_packus_epi32(_mm_add_epi32(a, C2000), _mm_add_epi32(b, C2000));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(U + i), u);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(T + i), t);

    // The depth tests. The last few cells go through Tail, so that no cell
    // past the run is read or written; lanes past it are neither nearer nor
    // in between.
    std::uint16_t* Cells = Z + i;
    __m128i Lanes = _mm_set1_epi16(-1);
    if (m < 8) {
      for (int j = 0; j < 8; ++j) Tail[j] = j < m ? Z[i + j] : 0;
      Cells = Tail;
      Lanes = _mm_cmpgt_epi16(_mm_set1_epi16(static_cast<short>(m)), _mm_set_epi16(7, 6, 5, 4, 3, 2, 1, 0));
    }
    const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Cells));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Was + i), Old);
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_and_si128(Lanes, _mm_cmplt_epi16(s, _mm_xor_si128(t, Sign)));
    const __m128i Nearer = _mm_and_si128(Near, _mm_cmplt_epi16(s, _mm_xor_si128(u, Sign)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Cells), _mm_blendv_epi8(Old, u, Nearer));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Visible + i), _mm_packus_epi16(Drawn, Drawn));
    if (m < 8) {
      for (int j = 0; j < m; ++j) Z[i + j] = Tail[j];
    }
    for (int Mid = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near)) & 0x5555; Mid != 0; Mid &= Mid - 1)
      Between[Count++] = i + __builtin_ctz(static_cast<unsigned>(Mid)) / 2;
  }
  Betweens = Count;
  return true;
}
