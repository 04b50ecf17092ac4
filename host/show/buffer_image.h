// The depth and light buffers as grey pictures for the eye. In any one view
// a buffer's codes fill only a narrow band of 0..65535, so the band its
// written cells span is stretched over the grey levels: the farthest code
// written is dark grey, the nearest white, and a cell never written (code
// 0) black. Pure functions of the cells, so that tests hand in their own.
#pragma once

#include <cstdint>

#include "host/show/pixel_aspect.h"
#include "pc/screen_size.h"

// The band of a buffer's written (non-zero) cells: Far is the smallest code,
// Near the largest; both 0 when no cell is written.
struct CodeRange {
  std::uint16_t Far = 0, Near = 0;
  bool Empty() const { return Near == 0; }
  bool operator==(const CodeRange&) const = default;
};

// The grey of the farthest code written: dark, yet never black.
inline constexpr int kFarGrey = 40;

CodeRange WrittenRange(const std::uint16_t* Cells, int Count);

// One cell's grey: 0 for code 0; from kFarGrey at R.Far up to 255 at R.Near,
// in proportion to the code, rounded to nearest (255 when the band is one
// code wide). Codes outside the band are taken as its ends.
std::uint8_t GreyOf(std::uint16_t Code, CodeRange R);

// The 320x200 depth buffer, cell for pixel.
void DepthPicture(const std::uint16_t* Depth, CodeRange R, std::uint8_t (&Out)[kScreenPixels]);

// How wide the square light buffer is drawn so that it looks square: 240
// pixels on a VGA screen, whose pixels are 1.2 times as tall as wide, 200
// with square pixels. It is always 200 pixels tall.
int LightSquareWidth(PixelAspect Aspect);

// The light buffer of Size x Size cells shrunk into a square in the middle
// of the 320x200 picture, black at both sides. Each pixel is the average of
// the greys of the cells it covers, each by the part of it covered, rounded
// to nearest.
void LightPicture(const std::uint16_t* Light, int Size, CodeRange R, PixelAspect Aspect,
                  std::uint8_t (&Out)[kScreenPixels]);
