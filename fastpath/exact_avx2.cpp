// The exact kernels four pixels at a time with AVX2. This file alone is
// compiled with -mavx2 (and never -mfma: a fused multiply-add rounds once
// where the per-pixel code rounds twice); it runs only where the processor
// has AVX2 (fastpath/render_path.cpp). It includes nothing but data
// declarations and the kernel template, instantiated here with a pack type
// of its own, so none of its code can be picked by the linker for another
// file's use.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "fastpath/batch_kernels.h"
#include "fastpath/exact_kernel.h"

namespace {

struct Avx2 {
  using V = __m256d;
  using M = __m256d;
  static constexpr int kLanes = 4;
  static constexpr bool kFloorAll = true;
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
  static V Keep(M m, V a) { return _mm256_and_pd(m, a); }
  static bool Any(M m) { return _mm256_movemask_pd(m) != 0; }
  static bool All(M m) { return _mm256_movemask_pd(m) == 15; }
  // Visible flags are 0 or 1.
  static bool AnyVisible(const std::uint8_t* v) {
    std::uint32_t Four;
    std::memcpy(&Four, v, 4);
    return Four != 0;
  }
  static bool AllVisible(const std::uint8_t* v) {
    std::uint32_t Four;
    std::memcpy(&Four, v, 4);
    return Four == 0x01010101u;
  }
  static double MinLane(V a) {
    const __m128d h = _mm_min_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1));
    return _mm_cvtsd_f64(_mm_min_sd(h, _mm_unpackhi_pd(h, h)));
  }
  static double MaxLane(V a) {
    const __m128d h = _mm_max_pd(_mm256_castpd256_pd128(a), _mm256_extractf128_pd(a, 1));
    return _mm_cvtsd_f64(_mm_max_sd(h, _mm_unpackhi_pd(h, h)));
  }
  static void Store(double* p, V a) { _mm256_storeu_pd(p, a); }
  static void StoreMask(double* p, M m) { _mm256_storeu_pd(p, m); }
  static M LoadMask(const double* p) { return _mm256_loadu_pd(p); }
  static V Select(M m, V t, V f) { return _mm256_blendv_pd(f, t, m); }
  static V Trunc(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
  static V Floor(V a) { return _mm256_round_pd(a, _MM_FROUND_TO_NEG_INF | _MM_FROUND_NO_EXC); }
  // Index holds cells 0..89698: the 32-bit read at each stays inside the
  // light buffer, and its low half is the cell.
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    const __m128i Words =
        _mm_i32gather_epi32(reinterpret_cast<const int*>(Cells), _mm256_cvttpd_epi32(Index), 2);
    return _mm256_cvtepi32_pd(_mm_and_si128(Words, _mm_set1_epi32(0xFFFF)));
  }
  static void StoreInt32(V a, std::int32_t* Out) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm256_cvttpd_epi32(a));
  }
  // The low bytes of four whole numbers, to Out[0..3].
  static void StoreBytes(V a, std::uint8_t* Out) {
    const __m128i Low = _mm_and_si128(_mm256_cvttpd_epi32(a), _mm_set1_epi32(0xFF));
    const __m128i Bytes = _mm_packus_epi16(_mm_packus_epi32(Low, Low), _mm_setzero_si128());
    const int Four = _mm_cvtsi128_si32(Bytes);
    std::memcpy(Out, &Four, 4);
  }
  // a holds whole numbers 0..65535.
  static void MaxUint16(V a, std::uint16_t* Cell) {
    const __m128i i = _mm256_cvttpd_epi32(a);
    const __m128i Stored = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Cell));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Cell),
                     _mm_max_epu16(Stored, _mm_packus_epi32(i, i)));
  }
  // a holds whole numbers 0..65535.
  static void StoreUint16(V a, std::uint16_t* Out) {
    const __m128i i = _mm256_cvttpd_epi32(a);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_packus_epi32(i, i));
  }
};

}  // namespace

void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame) {
  exact_kernel::ShadePixels<Avx2>(S, B, W, Frame);
}

void DepthCodesAvx2(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt) {
  exact_kernel::DepthCodes<Avx2>(H, n, Unclamped, Code, HiddenAt);
}

void OfferLightCodesAvx2(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  exact_kernel::OfferLightCodes<Avx2>(H, n, Unclamped, Cells);
}
