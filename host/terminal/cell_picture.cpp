#include "host/terminal/cell_picture.h"

#include <algorithm>

namespace {

// One output coordinate along an axis and the source pixels it covers:
// source pixel First + i carries Weights[Begin + i], for i below Count. The
// output step is measured in units of 1/Out source pixel, so a whole output
// pixel weighs Source units.
struct Span {
  int First, Begin, Count;
};

void Spans(int Source, int Out, std::vector<Span>& S, std::vector<int>& Weights) {
  S.clear();
  Weights.clear();
  for (int o = 0; o < Out; ++o) {
    const int Lo = o * Source, Hi = (o + 1) * Source;  // in units of 1/Out pixel
    Span Sp{Lo / Out, static_cast<int>(Weights.size()), 0};
    for (int i = Sp.First; i * Out < Hi; ++i, ++Sp.Count)
      Weights.push_back(std::min(Hi, (i + 1) * Out) - std::max(Lo, i * Out));
    S.push_back(Sp);
  }
}

}  // namespace

PictureFit FitPicture(int TermCols, int TermRows, bool SquarePixels) {
  TermCols = std::max(TermCols, 0);
  TermRows = std::max(TermRows, 0);
  // Columns per row, P / Q: 4:3 in square half cells is 8/3 columns a row,
  // the frame's 16:10 is 16/5. Cols = P Rows / Q rounded half up, which
  // fits while Rows <= (Q (2 TermCols + 1) - 1) / (2 P).
  const int P = SquarePixels ? 16 : 8, Q = SquarePixels ? 5 : 3;
  const int Most = SquarePixels ? kSquareRows : kFourByThreeRows;
  const int Rows = std::min({TermRows, Most, (Q * (2 * TermCols + 1) - 1) / (2 * P)});
  const int Cols = (2 * P * Rows + Q) / (2 * Q);
  if (Rows <= 0 || Cols <= 0) return {0, 0, 0, 0};
  return {Cols, Rows, (TermCols - Cols) / 2, (TermRows - Rows) / 2};
}

void ScaleFrame(const Frame& F, int Cols, int Rows, InkMap& Inks, std::vector<CellColours>& Out) {
  Out.assign(static_cast<std::size_t>(Cols) * static_cast<std::size_t>(Rows), CellColours{});
  if (Cols <= 0 || Rows <= 0) return;
  Inks.UsePalette(F.Palette);
  // Local copies: the cells written below could otherwise be taken to
  // change the tables, which would be read again for every pixel.
  Rgb Colour[256];
  Ink Of[256];
  for (int i = 0; i < 256; ++i) {
    Colour[i] = Inks.Colour(i);
    Of[i] = Inks.Of(i);
  }
  const bool Dither = Inks.Dithers();
  std::vector<Span> Across, Down;
  std::vector<int> AcrossWeights, DownWeights;
  Spans(kScreenWidth, Cols, Across, AcrossWeights);
  Spans(kScreenHeight, 2 * Rows, Down, DownWeights);
  // Every output pixel weighs kScreenWidth x kScreenHeight units in all.
  constexpr int kTotal = kScreenWidth * kScreenHeight, kHalf = kTotal / 2;
  for (int y = 0; y < 2 * Rows; ++y) {
    const Span& Sy = Down[static_cast<std::size_t>(y)];
    const int* Wy = DownWeights.data() + Sy.Begin;
    const std::uint8_t* Top = F.Pixels + Sy.First * kScreenWidth;
    const bool Upper = y % 2 == 0;
    CellColours* Cells =
        Out.data() + static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(Cols);
    for (int x = 0; x < Cols; ++x) {
      const Span& Sx = Across[static_cast<std::size_t>(x)];
      const std::uint8_t* Corner = Top + Sx.First;
      // One pixel, or a part of one: its palette colour's ink. Otherwise the
      // ink of the average, which for pixels all of one colour is that
      // colour's ink all the same.
      Ink Half = Of[*Corner];
      Rgb Mean = Colour[*Corner];
      // At full width a half cell of the 4:3 picture often takes parts of
      // two rows: most often of one colour.
      const bool TwoOfOne = Sx.Count == 1 && Sy.Count == 2 && Corner[kScreenWidth] == *Corner;
      if ((Sx.Count > 1 || Sy.Count > 1) && !TwoOfOne) {
        const int* Wx = AcrossWeights.data() + Sx.Begin;
        int R = 0, G = 0, B = 0;
        for (int j = 0; j < Sy.Count; ++j) {
          const std::uint8_t* Row = Corner + j * kScreenWidth;
          for (int i = 0; i < Sx.Count; ++i) {
            const int W = Wy[j] * Wx[i];
            const Rgb& C = Colour[Row[i]];
            R += W * C.R;
            G += W * C.G;
            B += W * C.B;
          }
        }
        Mean = {static_cast<std::uint8_t>((R + kHalf) / kTotal),
                static_cast<std::uint8_t>((G + kHalf) / kTotal),
                static_cast<std::uint8_t>((B + kHalf) / kTotal)};
        Half = Inks.OfColour(Mean);
      }
      if (Dither) Half = Inks.Dithered(Mean, x, y);
      CellColours& Cell = Cells[x];
      if (Upper)
        Cell.Upper = Half;
      else if (Inks.CanPair(Cell.Upper, Half))
        Cell.Lower = Half;
      else
        Cell.Lower = Inks.DarkOf(Mean);
    }
  }
}
