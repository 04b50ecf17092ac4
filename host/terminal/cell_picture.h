// The picture as character cells: where it goes in a terminal of a given
// size, and the frame scaled down to it. A cell is two pixels, one above
// the other; the terminal draws it as an upper half block in the upper
// colour on the lower colour.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/backend.h"
#include "pc/screen_size.h"

struct Rgb {
  std::uint8_t R, G, B;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct CellColours {
  Rgb Upper, Lower;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

// The picture's size in cells and its first cell (0-based) in the terminal.
struct PictureFit {
  int Cols, Rows, Left, Top;
  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// Two pixels to a cell, one above the other.
inline constexpr int kFullCols = kScreenWidth, kFullRows = kScreenHeight / 2;

// At 320x100 cells or more every pixel gets its own half cell. A smaller
// terminal gets the largest picture of the VGA screen's 4:3 shape that fits
// (taking a cell to be twice as tall as wide). The picture is centred; a
// terminal too small for one 4:3 cell gets an empty picture.
PictureFit FitPicture(int TermCols, int TermRows);

// Scales the frame to Cols x Rows cells (1..320 by 1..100). Every half cell
// is the area-weighted average of the pixels it covers, in 8-bit colour,
// rounded to nearest; at 320x100 that is each pixel's own colour.
void ScaleFrame(const Frame& F, int Cols, int Rows, std::vector<CellColours>& Out);
