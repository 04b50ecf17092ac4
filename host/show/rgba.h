// A frame in 32-bit colour, for back ends that show true colour rather than
// a palette (the window and the web page). Each 6-bit palette component is
// widened with Expand6, so white is 255 and black 0.
#pragma once

#include <cstdint>

#include "pc/backend.h"
#include "pc/screen_size.h"

enum class PixelLayout {
  Argb8888,  // one 32-bit word per pixel, 0xAARRGGBB (SDL_PIXELFORMAT_ARGB8888)
  RgbaBytes  // four bytes per pixel in memory: red, green, blue, alpha (canvas ImageData)
};

// The 256 palette registers as opaque 32-bit pixels in the given layout.
void PaletteToPixels(const std::uint8_t (*Palette)[3], PixelLayout Layout,
                     std::uint32_t (&Out)[256]);

// All 320x200 pixels of F, row-major, into Out (kScreenPixels words, 256000
// bytes; any alignment of a std::uint32_t).
void FrameToPixels(const Frame& F, PixelLayout Layout, std::uint32_t* Out);

// A 320x200 picture of grey levels (0 black, 255 white) the same way.
void GreyToPixels(const std::uint8_t* Grey, PixelLayout Layout, std::uint32_t* Out);
