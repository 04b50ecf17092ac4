// The checked shading eight pixels at a time with AVX2: one register holds
// a group's eight floats. Compiled with -mavx2 alone, and for the same
// reasons as exact_avx2.cpp it includes nothing from shared headers but
// data declarations and the kernel template, instantiated here with a pack
// type of its own.
#include <immintrin.h>

#include <cstdint>

#include "fastpath/checked_kernel.h"
#include "fastpath/checked_shading.h"

namespace {

struct Avx2 {
  using F = __m256;
  static F Set(float x) { return _mm256_set1_ps(x); }
  static F AllOnes() { return _mm256_castsi256_ps(_mm256_set1_epi32(-1)); }
  static F Load(const float* p) { return _mm256_loadu_ps(p); }
  static void Store(float* p, F a) { _mm256_store_ps(p, a); }
  static F Add(F a, F b) { return _mm256_add_ps(a, b); }
  static F Sub(F a, F b) { return _mm256_sub_ps(a, b); }
  static F Mul(F a, F b) { return _mm256_mul_ps(a, b); }
  static F Div(F a, F b) { return _mm256_div_ps(a, b); }
  static F Sqrt(F a) { return _mm256_sqrt_ps(a); }
  static F Min(F a, F b) { return _mm256_min_ps(a, b); }
  static F Max(F a, F b) { return _mm256_max_ps(a, b); }
  static F Abs(F a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
  static F Nearest(F a) {
    return _mm256_round_ps(a, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  }
  static F Gt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
  static F Ge(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
  static F Lt(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
  static F Le(F a, F b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
  static F And(F a, F b) { return _mm256_and_ps(a, b); }
  static F Or(F a, F b) { return _mm256_or_ps(a, b); }
  static F AndNot(F a, F b) { return _mm256_andnot_ps(a, b); }  // b and not a
  static int Bits(F m) { return _mm256_movemask_ps(m); }
  // Out is 32-byte aligned.
  static void StoreInt32(std::int32_t* Out, F a) {
    _mm256_store_si256(reinterpret_cast<__m256i*>(Out), _mm256_cvttps_epi32(a));
  }
  static F LoadInt32(const std::int32_t* In) {
    return _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(In)));
  }
  // The low bytes of eight whole numbers, lane k in byte k.
  static std::uint64_t LowBytes(F a) {
    const __m256i Words = _mm256_and_si256(_mm256_cvttps_epi32(a), _mm256_set1_epi32(0xFF));
    const __m128i Packed =
        _mm_packus_epi32(_mm256_castsi256_si128(Words), _mm256_extracti128_si256(Words, 1));
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(Packed, Packed)));
  }
  // Bit k set where pixel k is visible.
  static int ShownBits(const std::uint8_t* Visible) {
    const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(Visible));
    return _mm_movemask_epi8(_mm_cmpgt_epi8(v, _mm_setzero_si128())) & 0xFF;
  }
  // Whether the eight offsets follow one another.
  static bool SideBySide(const std::uint16_t* Offset) {
    const __m128i Offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Offset));
    const __m128i Apart = _mm_sub_epi16(Offsets, _mm_set1_epi16(static_cast<short>(Offset[0])));
    return _mm_movemask_epi8(_mm_cmpeq_epi16(Apart, _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7))) ==
           0xFFFF;
  }
};

}  // namespace

CheckedLeast CheckedPassAvx2(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame) {
  return checked_kernel::CheckedPass<Avx2>(K, B, W, Frame);
}
