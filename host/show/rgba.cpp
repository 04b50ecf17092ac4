#include "host/show/rgba.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pc/vga.h"

namespace {

std::uint32_t Pixel(std::uint8_t R, std::uint8_t G, std::uint8_t B, PixelLayout Layout) {
  if (Layout == PixelLayout::Argb8888)
    return 0xFF000000u | std::uint32_t{R} << 16 | std::uint32_t{G} << 8 | B;
  const std::uint8_t Bytes[4] = {R, G, B, 0xFF};
  std::uint32_t Word;
  std::memcpy(&Word, Bytes, 4);
  return Word;
}

static_assert(kScreenPixels % 16 == 0);

void IndexedToPixels(const std::uint8_t* In, const std::uint32_t (&Lookup)[256],
                     std::uint32_t* Out) {
  // Sixteen pixels at a time. The blank window and flat shading give long
  // stretches of one index; those cost one table read and four wide stores.
  // The rest go four at a time, so that each store is 16 bytes wide: the
  // stores, not the table reads, are what limits this loop.
  for (int i = 0; i < kScreenPixels; i += 16) {
    std::uint64_t Lo, Hi;
    std::memcpy(&Lo, In + i, 8);
    std::memcpy(&Hi, In + i + 8, 8);
    if (Lo == Hi && Lo == In[i] * 0x0101010101010101u) {
      std::uint32_t Same[16];
      for (std::uint32_t& p : Same) p = Lookup[In[i]];
      std::memcpy(Out + i, Same, sizeof Same);
      continue;
    }
    for (int k = i; k < i + 16; k += 4) {
#if defined(__SSE2__)
      const auto Word = [&](int j) { return _mm_cvtsi32_si128(static_cast<int>(Lookup[In[j]])); };
      const __m128i Four = _mm_unpacklo_epi64(_mm_unpacklo_epi32(Word(k), Word(k + 1)),
                                              _mm_unpacklo_epi32(Word(k + 2), Word(k + 3)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + k), Four);
#else
      const std::uint32_t Four[4] = {Lookup[In[k]], Lookup[In[k + 1]], Lookup[In[k + 2]],
                                     Lookup[In[k + 3]]};
      std::memcpy(Out + k, Four, sizeof Four);
#endif
    }
  }
}

}  // namespace

void PaletteToPixels(const std::uint8_t (*Palette)[3], PixelLayout Layout,
                     std::uint32_t (&Out)[256]) {
  for (int i = 0; i < 256; ++i)
    Out[i] = Pixel(Expand6(Palette[i][0]), Expand6(Palette[i][1]), Expand6(Palette[i][2]), Layout);
}

void FrameToPixels(const Frame& F, PixelLayout Layout, std::uint32_t* Out) {
  std::uint32_t Lookup[256];
  PaletteToPixels(F.Palette, Layout, Lookup);
  IndexedToPixels(F.Pixels, Lookup, Out);
}

void GreyToPixels(const std::uint8_t* Grey, PixelLayout Layout, std::uint32_t* Out) {
  std::uint32_t Lookup[256];
  for (int i = 0; i < 256; ++i) {
    const auto Level = static_cast<std::uint8_t>(i);
    Lookup[i] = Pixel(Level, Level, Level, Layout);
  }
  IndexedToPixels(Grey, Lookup, Out);
}
