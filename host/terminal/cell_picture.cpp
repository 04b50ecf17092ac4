#include "host/terminal/cell_picture.h"

#include <algorithm>

namespace {

// One output coordinate along an axis and the source pixels it covers:
// source pixel First + i carries Weight[i]. The output step is measured in
// units of 1/Out source pixel, so a whole output pixel weighs Source units.
struct Span {
  int First = 0;
  std::vector<int> Weight;
};

std::vector<Span> Spans(int Source, int Out) {
  std::vector<Span> S(static_cast<std::size_t>(Out));
  for (int o = 0; o < Out; ++o) {
    const int Lo = o * Source, Hi = (o + 1) * Source;  // in units of 1/Out pixel
    Span& Sp = S[static_cast<std::size_t>(o)];
    Sp.First = Lo / Out;
    for (int i = Sp.First; i * Out < Hi; ++i)
      Sp.Weight.push_back(std::min(Hi, (i + 1) * Out) - std::max(Lo, i * Out));
  }
  return S;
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
  const std::vector<Span> Across = Spans(kScreenWidth, Cols), Down = Spans(kScreenHeight, 2 * Rows);
  // Every output pixel weighs kScreenWidth x kScreenHeight units in all.
  constexpr int kTotal = kScreenWidth * kScreenHeight, kHalf = kTotal / 2;
  for (int y = 0; y < 2 * Rows; ++y) {
    const Span& Sy = Down[static_cast<std::size_t>(y)];
    const bool Upper = y % 2 == 0;
    for (int x = 0; x < Cols; ++x) {
      const Span& Sx = Across[static_cast<std::size_t>(x)];
      const std::uint8_t First = F.Pixels[Sy.First * kScreenWidth + Sx.First];
      bool OneColour = true;
      int R = 0, G = 0, B = 0;
      for (std::size_t j = 0; j < Sy.Weight.size(); ++j) {
        const std::uint8_t* Row =
            F.Pixels + (Sy.First + static_cast<int>(j)) * kScreenWidth + Sx.First;
        for (std::size_t i = 0; i < Sx.Weight.size(); ++i) {
          const int W = Sy.Weight[j] * Sx.Weight[i];
          const Rgb C = Inks.Colour(Row[i]);
          OneColour = OneColour && Row[i] == First;
          R += W * C.R;
          G += W * C.G;
          B += W * C.B;
        }
      }
      CellColours& Cell = Out[static_cast<std::size_t>(y / 2) * static_cast<std::size_t>(Cols) +
                              static_cast<std::size_t>(x)];
      const Rgb Mean{static_cast<std::uint8_t>((R + kHalf) / kTotal),
                     static_cast<std::uint8_t>((G + kHalf) / kTotal),
                     static_cast<std::uint8_t>((B + kHalf) / kTotal)};
      const Ink Half = OneColour ? Inks.Of(First) : Inks.OfColour(Mean);
      if (Upper)
        Cell.Upper = Half;
      else if (Inks.CanPair(Cell.Upper, Half))
        Cell.Lower = Half;
      else
        Cell.Lower = OneColour ? Inks.Dark(First) : Inks.DarkOf(Mean);
    }
  }
}
