#include "host/terminal/cell_painter.h"

#include <cstdio>

namespace {

// The pen: the colours and the cursor position that the bytes so far leave
// the terminal with, so that each cell sends only what differs.
struct Pen {
  std::string& Out;
  bool HasFg = false, HasBg = false;
  Rgb Fg{}, Bg{};
  int Row = -1, Col = -1;  // 0-based; -1: not known

  void Move(int R, int C) {
    if (R == Row && C == Col) return;
    char Buf[24];
    const int N = std::snprintf(Buf, sizeof Buf, "\x1b[%d;%dH", R + 1, C + 1);
    Out.append(Buf, static_cast<std::size_t>(N));
    Row = R;
    Col = C;
  }

  void Colours(const Rgb* NewFg, const Rgb& NewBg) {
    const bool SetFg = NewFg && !(HasFg && Fg == *NewFg);
    const bool SetBg = !(HasBg && Bg == NewBg);
    if (!SetFg && !SetBg) return;
    char Buf[48];
    int N = 0;
    if (SetFg && SetBg)
      N = std::snprintf(Buf, sizeof Buf, "\x1b[38;2;%d;%d;%d;48;2;%d;%d;%dm", NewFg->R, NewFg->G,
                        NewFg->B, NewBg.R, NewBg.G, NewBg.B);
    else if (SetFg)
      N = std::snprintf(Buf, sizeof Buf, "\x1b[38;2;%d;%d;%dm", NewFg->R, NewFg->G, NewFg->B);
    else
      N = std::snprintf(Buf, sizeof Buf, "\x1b[48;2;%d;%d;%dm", NewBg.R, NewBg.G, NewBg.B);
    Out.append(Buf, static_cast<std::size_t>(N));
    if (SetFg) {
      Fg = *NewFg;
      HasFg = true;
    }
    Bg = NewBg;
    HasBg = true;
  }

  void Cell(int R, int C, const CellColours& Cell) {
    Move(R, C);
    if (Cell.Upper == Cell.Lower) {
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
  Pen P{Out};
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
