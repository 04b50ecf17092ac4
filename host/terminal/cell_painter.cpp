#include "host/terminal/cell_painter.h"

#include <cstdio>

namespace {

// The pen: the colours and the cursor position that the bytes so far leave
// the terminal with, so that each cell sends only what differs.
struct Pen {
  std::string& Out;
  ColourDepth Depth;
  bool HasFg = false, HasBg = false;
  Ink Fg = 0, Bg = 0;
  int Row = -1, Col = -1;  // 0-based; -1: not known

  void Move(int R, int C) {
    if (R == Row && C == Col) return;
    char Buf[24];
    const int N = std::snprintf(Buf, sizeof Buf, "\x1b[%d;%dH", R + 1, C + 1);
    Out.append(Buf, static_cast<std::size_t>(N));
    Row = R;
    Col = C;
  }

  // The Linux console has no bright backgrounds: a bright half goes in
  // front, as the lower half block when it is the lower one, and a cell
  // bright all over is a full block. False for a cell drawn as elsewhere.
  bool ConsoleCell(const CellColours& Cell) {
    if (Cell.Lower < 8) return false;
    if (Cell.Upper == Cell.Lower) {
      Colours(&Cell.Upper, HasBg ? Bg : 0);
      Out += "\xe2\x96\x88";  // U+2588 FULL BLOCK
    } else {
      Colours(&Cell.Lower, Cell.Upper);
      Out += "\xe2\x96\x84";  // U+2584 LOWER HALF BLOCK
    }
    return true;
  }

  // A number of 0..999 in decimal.
  void Number(unsigned N) {
    if (N >= 100) Out += static_cast<char>('0' + N / 100);
    if (N >= 10) Out += static_cast<char>('0' + N / 10 % 10);
    Out += static_cast<char>('0' + N % 10);
  }

  // The code that sets the foreground (or the background) to I.
  void Code(bool Foreground, Ink I) {
    switch (Depth) {
      case ColourDepth::Direct:
        Out += Foreground ? "38;2;" : "48;2;";
        Number((I >> 16) & 255u);
        Out += ';';
        Number((I >> 8) & 255u);
        Out += ';';
        Number(I & 255u);
        break;
      case ColourDepth::Xterm256:
        Out += Foreground ? "38;5;" : "48;5;";
        Number(I & 255u);
        break;
      case ColourDepth::Xterm16:
      case ColourDepth::Console16:
        // 30-37 and 40-47 for the first 8, 90-97 and 100-107 for the bright ones.
        Number((I & 8u ? 60u : 0u) + (Foreground ? 30u : 40u) + (I & 7u));
        break;
    }
  }

  void Colours(const Ink* NewFg, Ink NewBg) {
    const bool SetFg = NewFg && !(HasFg && Fg == *NewFg);
    const bool SetBg = !(HasBg && Bg == NewBg);
    if (!SetFg && !SetBg) return;
    Out += "\x1b[";
    if (SetFg) Code(true, *NewFg);
    if (SetFg && SetBg) Out += ';';
    if (SetBg) Code(false, NewBg);
    Out += 'm';
    if (SetFg) {
      Fg = *NewFg;
      HasFg = true;
    }
    Bg = NewBg;
    HasBg = true;
  }

  void Cell(int R, int C, const CellColours& Cell) {
    Move(R, C);
    if (Depth == ColourDepth::Console16 && ConsoleCell(Cell)) {
      // done
    } else if (Cell.Upper == Cell.Lower) {
      // Both halves alike: a space in the background colour shows the same
      // and leaves the foreground as it is.
      Colours(nullptr, Cell.Lower);
      Out += ' ';
    } else {
      Colours(&Cell.Upper, Cell.Lower);
      Out += "\xe2\x96\x80";  // U+2580 UPPER HALF BLOCK
    }
    // Past the last column the cursor waits to wrap; Move always places
    // the next cell, so the column is only ever compared, never trusted.
    ++Col;
  }
};

}  // namespace

void CellPainter::Paint(const PictureFit& Fit, const std::vector<CellColours>& Cells,
                        std::string& Out) {
  const bool Whole = !Known_ || !(Fit == Fit_);
  Pen P{Out, Depth_};
  if (Whole) Out += "\x1b[0m\x1b[2J";  // the terminal's own colours outside the picture
  for (int r = 0; r < Fit.Rows; ++r) {
    for (int c = 0; c < Fit.Cols; ++c) {
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(Fit.Cols) +
                            static_cast<std::size_t>(c);
      if (!Whole && Cells[i] == Shown_[i]) continue;
      P.Cell(Fit.Top + r, Fit.Left + c, Cells[i]);
    }
  }
  if (P.HasFg || P.HasBg) Out += "\x1b[0m";
  Known_ = true;
  Fit_ = Fit;
  Shown_ = Cells;
}
