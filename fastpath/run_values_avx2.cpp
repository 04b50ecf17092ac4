// The closed-form run values and depth tests eight pixels at a time with
// AVX2: two registers of four doubles, the codes in one SSE register.
// Compiled with -mavx2 alone (never FMA: the closed form's product and sum
// round one after the other, as its bound assumes); it includes only data
// declarations and the kernel template, instantiated here with a pack type
// of its own.
#include <immintrin.h>

#include <cstdint>

#include "fastpath/cells_sse2.h"
#include "fastpath/run_values.h"
#include "fastpath/run_values_kernel.h"

namespace {

struct Avx2 : Sse2Cells {
  using D = __m256d;
  using DMask = __m256d;
  using I = __m128i;
  static D DSet(double x) { return _mm256_set1_pd(x); }
  static D DRamp() { return _mm256_set_pd(3, 2, 1, 0); }
  static D DAdd(D a, D b) { return _mm256_add_pd(a, b); }
  static D DSub(D a, D b) { return _mm256_sub_pd(a, b); }
  static D DMul(D a, D b) { return _mm256_mul_pd(a, b); }
  static D DMin(D a, D b) { return _mm256_min_pd(a, b); }
  static D DMax(D a, D b) { return _mm256_max_pd(a, b); }
  static D DAbs(D a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a); }
  static D DNearest(D a) {
    return _mm256_round_pd(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  // a >= b or unordered.
  static D DNotLess(D a, D b) { return _mm256_cmp_pd(a, b, _CMP_NLT_UQ); }
  static int DBits(D m) { return _mm256_movemask_pd(m); }
  static D DOr(D a, D b) { return _mm256_or_pd(a, b); }
  // Some lane set (the sign bits: a compare sets all of a lane or none).
  static bool DAny(D m) { return _mm256_testz_pd(m, m) == 0; }
  using F8 = __m256;
  static F8 FSet(float x) { return _mm256_set1_ps(x); }
  static void FStore(float* Out, F8 a) { _mm256_storeu_ps(Out, a); }
  // a holds whole numbers within 32 bits.
  static I DToInt32(D a) { return _mm256_cvttpd_epi32(a); }
  static I IAdd(I a, int b) { return _mm_add_epi32(a, _mm_set1_epi32(b)); }
  // Lanes 0..3 from Low, 4..7 from High, rounded to float.
  static void StoreFloats(float* Out, D Low, D High) {
    _mm256_storeu_ps(Out, _mm256_set_m128(_mm256_cvtpd_ps(High), _mm256_cvtpd_ps(Low)));
  }
  // Signed 32-bit to unsigned 16-bit, saturating at 0 and 65535.
  static W Codes(I Low, I High) { return _mm_packus_epi32(Low, High); }
  static W WSelect(W m, W a, W b) { return _mm_blendv_epi8(b, a, m); }
  // Unsigned maximum (SSE4.1) and saturating sum.
  static W WMax(W a, W b) { return _mm_max_epu16(a, b); }
  static W WAddSaturated(W a, W b) { return _mm_adds_epu16(a, b); }
  static W WEqual(W a, W b) { return _mm_cmpeq_epi16(a, b); }
  static bool WNone(W m) { return _mm_testz_si128(m, m) != 0; }
  // 1 in Visible[k] where lane k of m is clear, else 0.
  static void StoreUndrawn(std::uint8_t* Visible, W m) {
    const W Drawn = _mm_andnot_si128(m, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<W*>(Visible), _mm_packus_epi16(Drawn, Drawn));
  }
};

}  // namespace

bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& Target,
                       int& NeighbourDecidedCount) {
  return run_values_kernel::ClosedFormRun<Avx2>(R, Target, NeighbourDecidedCount);
}
