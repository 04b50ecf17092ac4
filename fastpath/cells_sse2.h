// Eight 16-bit depth cells in one SSE2 register, for the depth tests of
// the x86 files (fastpath/run_values_kernel.h says what each does).
//
// Everything here lies in an anonymous namespace: each file that includes
// it, the AVX2 ones among them, compiles a copy of its own, so that the
// linker cannot hand one file's copy, compiled for AVX2, to the others.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace {

struct Sse2Cells {
  using W = __m128i;
  static W WSet(std::uint16_t x) { return _mm_set1_epi16(static_cast<short>(x)); }
  static W WRamp() { return _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7); }
  static W WAdd(W a, W b) { return _mm_add_epi16(a, b); }
  static W WLoad(const std::uint16_t* p) { return _mm_loadu_si128(reinterpret_cast<const W*>(p)); }
  static void WStore(std::uint16_t* p, W a) { _mm_storeu_si128(reinterpret_cast<W*>(p), a); }
  // Unsigned a < b as a signed compare with the top bits flipped.
  static W WLess(W a, W b) {
    const W Sign = _mm_set1_epi16(static_cast<short>(0x8000));
    return _mm_cmplt_epi16(_mm_xor_si128(a, Sign), _mm_xor_si128(b, Sign));
  }
  static W WAnd(W a, W b) { return _mm_and_si128(a, b); }
  static W WAndNot(W a, W b) { return _mm_andnot_si128(a, b); }  // b and not a
  static W WSelect(W m, W a, W b) {
    return _mm_or_si128(_mm_and_si128(m, a), _mm_andnot_si128(m, b));
  }
  // 1 in Visible[k] where lane k of m is set, else 0.
  static void StoreDrawn(std::uint8_t* Visible, W m) {
    const W Drawn = _mm_and_si128(m, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<W*>(Visible), _mm_packus_epi16(Drawn, Drawn));
  }
  // Bit k set where lane k of m is.
  static int WBits(W m) { return _mm_movemask_epi8(_mm_packs_epi16(m, m)) & 0xFF; }
};

}  // namespace
