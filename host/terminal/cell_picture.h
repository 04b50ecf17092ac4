// The picture as character cells: where it goes in a terminal of a given
// size, and the frame scaled to it. A cell is two pixels, one above the
// other, taken to be square; the terminal draws it as an upper half block in
// the upper colour on the lower colour.
#pragma once

#include <cstdint>
#include <vector>

#include "host/terminal/inks.h"
#include "pc/backend.h"
#include "pc/screen_size.h"

struct CellColours {
  Ink Upper, Lower;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};

// The picture's size in cells and its first cell (0-based) in the terminal.
struct PictureFit {
  int Cols, Rows, Left, Top;
  friend bool operator==(const PictureFit&, const PictureFit&) = default;
};

// The largest cells: a column for every pixel, and rows for the VGA
// screen's 4:3 shape (320x240 half cells) or for square pixels (320x200).
inline constexpr int kFullCols = kScreenWidth;
inline constexpr int kFourByThreeRows = kScreenWidth * 3 / 4 / 2, kSquareRows = kScreenHeight / 2;

// The largest picture of the 4:3 shape (or with SquarePixels that of the
// frame, 16:10) that fits, to the nearest cell, and at most kFullCols wide:
// wider would add no detail. The picture is centred; a terminal too small
// for one cell of it gets an empty picture.
PictureFit FitPicture(int TermCols, int TermRows, bool SquarePixels = false);

// The picture as the terminal shows it: the largest that fits above the
// last row, so that at every size a row under it is free for the line that
// says where the viewer is and which key shows the help.
inline PictureFit FitPictureAboveLine(int TermCols, int TermRows, bool SquarePixels = false) {
  return FitPicture(TermCols, TermRows - 1, SquarePixels);
}

// Scales the frame to Cols x Rows cells (1..320 by 1..120). Every half cell
// is the area-weighted average of the pixels it covers, in 8-bit colour,
// rounded to nearest, then given the ink of that colour by Inks, dithered
// at the half cell's place where Inks dithers (for a lower half that cannot
// go with the upper one, its dark ink; see InkMap).
void ScaleFrame(const Frame& F, int Cols, int Rows, InkMap& Inks, std::vector<CellColours>& Out);
