// The picture as a sixel image: real pixels, for terminals that show sixel
// graphics. Every pixel of the image is one of the frame's pixels, its
// colour register the frame's palette index, so the 256 registers are the
// VGA palette itself: nothing is mixed or dithered.
//
// A register's colour is sent in percent (sixel's RGB space is 0..100), so
// an 8-bit level arrives as the nearest percent; the 6-bit VGA levels come
// back from it within one 8-bit step of their shown value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pc/backend.h"

// Where the image goes: whole-number Scale, its size in pixels, and its
// first cell (0-based). Scale 0: it does not fit.
struct SixelFit {
  int Scale, Width, Height, Left, Top;
  friend bool operator==(const SixelFit&, const SixelFit&) = default;
};

// The largest scale a sixel image is drawn at: 5120 x 3840 pixels, more
// than the largest screens show. A terminal that says it is larger (any
// size fits in its answer) gets this, centred, rather than an image of
// gigabytes that would take minutes to make and send.
inline constexpr int kMostSixelScale = 16;

// The largest whole-number scale of 320 x 240 (the VGA screen's 4:3 shape)
// or, with SquarePixels, of 320 x 200 that fits a text area of Cols x Rows
// cells and PixelWidth x PixelHeight pixels, above its last row (an image
// that reached the last row would scroll the screen), kMostSixelScale at
// most. Centred to the cell.
SixelFit FitSixel(int Cols, int Rows, int PixelWidth, int PixelHeight, bool SquarePixels);

// The frame's palette indices at Fit's size: each pixel Scale times across,
// and each row as many times as its share of the height (for 4:3, 1.2 times
// Scale: output row y shows row y * 200 / Height).
void ScaleIndices(const Frame& F, const SixelFit& Fit, std::vector<std::uint8_t>& Out);

// Turns indexed images into sixel data.
class SixelEncoder {
 public:
  SixelEncoder();
  ~SixelEncoder();
  SixelEncoder(const SixelEncoder&) = delete;
  SixelEncoder& operator=(const SixelEncoder&) = delete;

  // False (with the reason in Error) when this build cannot make sixel data.
  static bool Available(std::string& Error);
  // Appends to Out the sixel data (DCS ... ST) of Width x Height indices
  // with the 256 registers set to Palette (6-bit components).
  bool Encode(const std::vector<std::uint8_t>& Indices, int Width, int Height,
              const std::uint8_t (*Palette)[3], std::string& Out, std::string& Error);

 private:
  struct State;
  std::unique_ptr<State> State_;
};
