// The exact kernels two pixels at a time with SSE2, the x86-64 baseline.
#include <emmintrin.h>

#include <cstdint>
#include <cstring>

#include "fastpath/batch_kernels.h"
#include "fastpath/exact_kernel.h"

namespace {

// Supplies the two-lane operations from which the shared kernel templates in exact_kernel are
// built, and the three entry points at the end instantiate those templates with it. Values and
// comparison masks share one register type: a mask lane is all ones or all zeros, so bitwise
// operations can combine, store and apply it. The struct holds no state, and its integer
// conversions all truncate toward zero.
struct Sse2 {
  using V = __m128d;
  using M = __m128d;
  static constexpr int kLanes = 2;
  static constexpr bool kFloorAll = false;
  static V Set(double x) { return _mm_set1_pd(x); }
  static V Load(const double* p) { return _mm_loadu_pd(p); }
  static V Add(V a, V b) { return _mm_add_pd(a, b); }
  static V Sub(V a, V b) { return _mm_sub_pd(a, b); }
  static V Mul(V a, V b) { return _mm_mul_pd(a, b); }
  static V Div(V a, V b) { return _mm_div_pd(a, b); }
  static V Sqrt(V a) { return _mm_sqrt_pd(a); }
  // With a NaN in either operand, SSE2 returns the second one, here and in Max, so swapping the
  // arguments can change the result.
  static V Min(V a, V b) { return _mm_min_pd(a, b); }
  static V Max(V a, V b) { return _mm_max_pd(a, b); }
  static M Gt(V a, V b) { return _mm_cmpgt_pd(a, b); }
  static M Lt(V a, V b) { return _mm_cmplt_pd(a, b); }
  static M Ge(V a, V b) { return _mm_cmpge_pd(a, b); }
  static M Le(V a, V b) { return _mm_cmple_pd(a, b); }
  // True where either operand is NaN; the four comparisons above are false there.
  static M Unordered(V a, V b) { return _mm_cmpunord_pd(a, b); }
  static M And(M a, M b) { return _mm_and_pd(a, b); }
  // Lanes outside the mask become +0.
  static V Keep(M m, V a) { return _mm_and_pd(m, a); }
  static bool Any(M m) { return _mm_movemask_pd(m) != 0; }
  // movemask gives one bit per lane, so 3 means both.
  static bool All(M m) { return _mm_movemask_pd(m) == 3; }
  static bool AnyVisible(const std::uint8_t* v) { return (v[0] | v[1]) != 0; }
  static bool AllVisible(const std::uint8_t* v) { return (v[0] & v[1]) != 0; }
  static double MinLane(V a) { return _mm_cvtsd_f64(_mm_min_sd(a, _mm_unpackhi_pd(a, a))); }
  static double MaxLane(V a) { return _mm_cvtsd_f64(_mm_max_sd(a, _mm_unpackhi_pd(a, a))); }
  static void Store(double* p, V a) { _mm_storeu_pd(p, a); }
  static void StoreMask(double* p, M m) { _mm_storeu_pd(p, m); }
  static M LoadMask(const double* p) { return _mm_loadu_pd(p); }
  static V Select(M m, V t, V f) { return _mm_or_pd(_mm_and_pd(m, t), _mm_andnot_pd(m, f)); }
  // |a| < 2^31.
  static V Trunc(V a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a)); }
  // Truncation moves negative fractions up, so 1 is taken off where that happened: -2.5 gives -2,
  // then -3. Trunc's range limit applies here too.
  static V Floor(V a) {
    const V t = Trunc(a);
    return _mm_sub_pd(t, _mm_and_pd(_mm_cmpgt_pd(t, a), _mm_set1_pd(1)));
  }
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    // Four entries because the store writes 16 bytes; only the first two are indices.
    alignas(16) std::int32_t i[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(i), _mm_cvttpd_epi32(Index));
    return _mm_set_pd(Cells[i[1]], Cells[i[0]]);
  }
  static void StoreInt32(V a, std::int32_t* Out) {
    // Writes the low 8 bytes only, so nothing after Out[1] is touched.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_cvttpd_epi32(a));
  }
  // The low bytes of two whole numbers, to Out[0] and Out[1].
  static void StoreBytes(V a, std::uint8_t* Out) {
    const int Two = _mm_cvtsi128_si32(_mm_cvttpd_epi32(a)) & 0xFF;
    const int Hi = _mm_cvtsi128_si32(_mm_srli_si128(_mm_cvttpd_epi32(a), 4)) & 0xFF;
    Out[0] = static_cast<std::uint8_t>(Two);
    Out[1] = static_cast<std::uint8_t>(Hi);
  }
  // a holds whole numbers 0..65535.
  static void MaxUint16(V a, std::uint16_t* Cell) {
    // Compared as unsigned scalars because SSE2's packed 16-bit maximum is signed and would rank
    // 40000 below 1.
    const __m128i i = _mm_cvttpd_epi32(a);
    const auto u0 = static_cast<std::uint16_t>(_mm_cvtsi128_si32(i));
    const auto u1 = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm_srli_si128(i, 4)));
    if (Cell[0] < u0) Cell[0] = u0;
    if (Cell[1] < u1) Cell[1] = u1;
  }
  // a holds whole numbers 0..65535.
  static void StoreUint16(V a, std::uint16_t* Out) {
    // SSE2's pack to 16 bits saturates as signed, turning 40000 into 32767, so each lane is
    // narrowed by a cast.
    const __m128i i = _mm_cvttpd_epi32(a);
    Out[0] = static_cast<std::uint16_t>(_mm_cvtsi128_si32(i));
    Out[1] = static_cast<std::uint16_t>(_mm_cvtsi128_si32(_mm_srli_si128(i, 4)));
  }
};

}  // namespace

// ShadeBatch pads B beyond Count with invisible copies of its first pixel, so a pair may reach
// past an odd Count.
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame) {
  exact_kernel::ShadePixels<Sse2>(S, B, W, Frame);
}

void DepthCodesSse2(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt) {
  exact_kernel::DepthCodes<Sse2>(H, n, Unclamped, Code, HiddenAt);
}

// FillGroup sets Unclamped only when a run's first and last codes both lie in 0..65535.
void OfferLightCodesSse2(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  exact_kernel::OfferLightCodes<Sse2>(H, n, Unclamped, Cells);
}
