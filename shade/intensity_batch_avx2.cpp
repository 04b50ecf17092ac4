// The batch shading four pixels at a time with AVX2. This file alone is
// compiled with -mavx2 (and never -mfma: a fused multiply-add rounds once
// where the per-pixel code rounds twice); it runs only where the processor
// has AVX2 (raster/render_path.cpp). It includes nothing but data
// declarations and the kernel template, instantiated here with a pack type
// of its own, so none of its code can be picked by the linker for another
// file's use.
#include <immintrin.h>

#include <cstdint>

#include "shade/intensity_kernel.h"

namespace {

struct Avx2 {
  using V = __m256d;
  using M = __m256d;
  static constexpr int kLanes = 4;
  static V Set(double x) { return _mm256_set1_pd(x); }
  static V Load(const double* p) { return _mm256_loadu_pd(p); }
  static V Add(V a, V b) { return _mm256_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm256_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm256_div_pd(a, b); }
  static V Sqrt(V a) { return _mm256_sqrt_pd(a); }
  static V Min(V a, V b) { return _mm256_min_pd(a, b); }
  static V Max(V a, V b) { return _mm256_max_pd(a, b); }
  static M Gt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GT_OQ); }
  static M Lt(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LT_OQ); }
  static M Ge(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_GE_OQ); }
  static M Le(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_LE_OQ); }
  static M Unordered(V a, V b) { return _mm256_cmp_pd(a, b, _CMP_UNORD_Q); }
  static M And(M a, M b) { return _mm256_and_pd(a, b); }
  static bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
  static V Select(M m, V t, V f) { return _mm256_blendv_pd(f, t, m); }
  static V Trunc(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  static V Floor(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm256_cvttpd_epi32(Index));
    return _mm256_set_pd(Cells[i[3]], Cells[i[2]], Cells[i[1]], Cells[i[0]]);
  }
  static void StoreInt32(V a, std::int32_t* Out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_cvttpd_epi32(a));
  }
};

}  // namespace

void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame) {
  intensity_kernel::ShadePixels<Avx2>(S, B, Frame);
}
