#include "host/show/rgba.h"

#include <cstring>

#include "app/true_colour.h"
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

}  // namespace

void PaletteToPixels(const std::uint8_t (*Palette)[3], PixelLayout Layout,
                     std::uint32_t (&Out)[256]) {
  for (int i = 0; i < 256; ++i)
    Out[i] = Pixel(Expand6(Palette[i][0]), Expand6(Palette[i][1]), Expand6(Palette[i][2]), Layout);
}

void FrameToPixels(const Frame& F, PixelLayout Layout, std::uint32_t* Out) {
  std::uint32_t Lookup[256];
  PaletteToPixels(F.Palette, Layout, Lookup);
  IndexedToPixels(F.Pixels, kScreenPixels, Lookup, Out);
}

void GreyToPixels(const std::uint8_t* Grey, PixelLayout Layout, std::uint32_t* Out) {
  std::uint32_t Lookup[256];
  for (int i = 0; i < 256; ++i) {
    const auto Level = static_cast<std::uint8_t>(i);
    Lookup[i] = Pixel(Level, Level, Level, Layout);
  }
  IndexedToPixels(Grey, kScreenPixels, Lookup, Out);
}
