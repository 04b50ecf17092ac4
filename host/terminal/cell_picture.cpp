#include "host/terminal/cell_picture.h"

#include <algorithm>

#include "pc/vga.h"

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

PictureFit FitPicture(int TermCols, int TermRows) {
  TermCols = std::max(TermCols, 0);
  TermRows = std::max(TermRows, 0);
  if (TermCols >= kFullCols && TermRows >= kFullRows)
    return {kFullCols, kFullRows, (TermCols - kFullCols) / 2, (TermRows - kFullRows) / 2};
  // Rows of two pixels: 2 Rows tall by 4/3 of that wide, 8 Rows / 3 rounded
  // half up, never larger than the frame itself. That width fits while
  // 16 Rows < 6 TermCols + 3.
  const int Rows = std::min({TermRows, kFullRows, (6 * TermCols + 2) / 16});
  const int Cols = (16 * Rows + 3) / 6;
  if (Rows <= 0 || Cols <= 0) return {0, 0, 0, 0};
  return {Cols, Rows, (TermCols - Cols) / 2, (TermRows - Rows) / 2};
}

void ScaleFrame(const Frame& F, int Cols, int Rows, std::vector<CellColours>& Out) {
  Out.assign(static_cast<std::size_t>(Cols) * static_cast<std::size_t>(Rows), CellColours{});
  if (Cols <= 0 || Rows <= 0) return;
  Rgb Colour[256];
  for (int i = 0; i < 256; ++i)
    Colour[i] = {Expand6(F.Palette[i][0]), Expand6(F.Palette[i][1]), Expand6(F.Palette[i][2])};
  const std::vector<Span> Across = Spans(kScreenWidth, Cols), Down = Spans(kScreenHeight, 2 * Rows);
  // Every output pixel weighs kScreenWidth x kScreenHeight units in all.
  constexpr int kTotal = kScreenWidth * kScreenHeight, kHalf = kTotal / 2;
  for (int y = 0; y < 2 * Rows; ++y) {
    const Span& Sy = Down[static_cast<std::size_t>(y)];
    for (int x = 0; x < Cols; ++x) {
      const Span& Sx = Across[static_cast<std::size_t>(x)];
      int R = 0, G = 0, B = 0;
      for (std::size_t j = 0; j < Sy.Weight.size(); ++j) {
        const std::uint8_t* Row =
            F.Pixels + (Sy.First + static_cast<int>(j)) * kScreenWidth + Sx.First;
        for (std::size_t i = 0; i < Sx.Weight.size(); ++i) {
          const int W = Sy.Weight[j] * Sx.Weight[i];
          const Rgb& C = Colour[Row[i]];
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
      (y % 2 == 0 ? Cell.Upper : Cell.Lower) = Mean;
    }
  }
}
