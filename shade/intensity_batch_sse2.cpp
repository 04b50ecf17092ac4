// The batch shading two pixels at a time with SSE2, the x86-64 baseline.
#include <emmintrin.h>

#include <cstdint>

#include "shade/intensity_kernel.h"

namespace {

// The operations the kernel template is instantiated with, on two doubles at once. M shares the
// register type of V but serves as a mask, each lane all ones or all zeros.
struct Sse2 {
  using V = __m128d;
  using M = __m128d;
  static constexpr int kLanes = 2;
  static V Set(double x) { return _mm_set1_pd(x); }
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm_div_pd(a, b); }
  static V Sqrt(V a) { return _mm_sqrt_pd(a); }
  // If either operand is NaN the result is b, here and in Max, so swapping the arguments can
  // change the outcome.
  static V Min(V a, V b) { return _mm_min_pd(a, b); }
  static V Max(V a, V b) { return _mm_max_pd(a, b); }
  static M Gt(V a, V b) { return _mm_cmpgt_pd(a, b); }
  static M Lt(V a, V b) { return _mm_cmplt_pd(a, b); }
  static M Ge(V a, V b) { return _mm_cmpge_pd(a, b); }
  static M Le(V a, V b) { return _mm_cmple_pd(a, b); }
  static M Unordered(V a, V b) { return _mm_cmpunord_pd(a, b); }
  static M And(M a, M b) { return _mm_and_pd(a, b); }
  static bool Any(M m) { return _mm_movemask_pd(m) != 0; }
  // SSE2 has no blend instruction, so the lanes are merged bitwise; this works only with full-lane
  // masks.
  static V Select(M m, V t, V f) { return _mm_or_pd(_mm_and_pd(m, t), _mm_andnot_pd(m, f)); }
  // |a| < 2^31.
  static V Trunc(V a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  // Truncation moves negative fractions up, so 1 comes off there: -2.5 truncates to -2 and ends at
  // -3, while 2.5 stays 2. The range limit of Trunc applies.
  static V Floor(V a) {
    const V t = Trunc(a);
    return _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, a), _mm_set1_pd(1)));
  }
  // Both lanes are read, so both indices must lie inside Cells even if a mask later discards one.
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_cvttpd_epi32(Index));
    return _mm_set_pd(Cells[i[1]], Cells[i[0]]);
  }
  // Writes two integers, 8 bytes, and needs no alignment.
  static void StoreInt32(V a, std::int32_t* Out) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_cvttpd_epi32(a));
  }
};

}  // namespace

void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame) {
  intensity_kernel::ShadePixels<Sse2>(S, B, Frame);
}
