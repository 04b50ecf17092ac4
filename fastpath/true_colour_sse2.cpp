// The 32-bit colour conversion with SSE2, the x86-64 baseline: four pixels
// gathered into one 16-byte store.
#include <emmintrin.h>

#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/true_colour_kernel.h"

namespace {

struct Sse2 {
  static void StoreFour(std::uint32_t* Out, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        std::uint32_t d) {
    const auto Word = [](std::uint32_t w) { return _mm_cvtsi32_si128(static_cast<int>(w)); };
    const __m128i Four = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Word(a), Word(b)),
                                            _mm_unpacklo_epi32(Word(c), Word(d)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), Four);
  }
};

}  // namespace

void IndexedToPixelsSse2(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out) {
  true_colour_kernel::IndexedToPixels<Sse2>(In, n, Lookup, Out);
}
