// Turns the picture's cells into the bytes that show them: the colour codes
// of one depth only (colour_depth.h) and the upper half block (on the Linux
// console also the lower half and the full block, for bright colours that
// it shows only in front). It remembers what the terminal
// shows, so that a new frame sends only the cells that changed.
#pragma once

#include <string>
#include <vector>

#include "host/terminal/cell_picture.h"

class CellPainter {
 public:
  explicit CellPainter(ColourDepth Depth = ColourDepth::Direct) : Depth_(Depth) {}

  // Forgets what the terminal shows: the next Paint clears the screen and
  // draws every cell (at the start and after a resize).
  void Forget() { Known_ = false; }

  // Appends to Out the bytes that change the screen from what the last
  // Paint left to Cells (Fit.Cols x Fit.Rows, row by row) placed at Fit.
  // Leaves the colours at the terminal's defaults. Appends nothing when
  // nothing changed.
  void Paint(const PictureFit& Fit, const std::vector<CellColours>& Cells, std::string& Out);

 private:
  ColourDepth Depth_;
  bool Known_ = false;
  PictureFit Fit_{0, 0, 0, 0};
  std::vector<CellColours> Shown_;
};
