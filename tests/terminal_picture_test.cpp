#include "host/terminal/cell_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "pc/vga.h"
#include "terminal_screen_model.h"

namespace {

struct FitCase {
  int Cols, Rows;
  bool Square;
  PictureFit Want;
};

TEST(FitPicture, TheLargestOfItsShapeAtEverySize) {
  const FitCase Cases[] = {
      // 4:3, 320x240 half cells at most.
      {330, 120, false, {320, 120, 5, 0}},
      {320, 120, false, {320, 120, 0, 0}},
      {1000, 300, false, {320, 120, 340, 90}},
      {330, 110, false, {293, 110, 18, 0}},
      {320, 100, false, {267, 100, 26, 0}},
      {319, 100, false, {267, 100, 26, 0}},
      {80, 24, false, {64, 24, 8, 0}},
      {100, 40, false, {99, 37, 0, 1}},
      {200, 200, false, {200, 75, 0, 62}},
      {400, 50, false, {133, 50, 133, 0}},
      {3, 1, false, {3, 1, 0, 0}},
      {2, 1, false, {0, 0, 0, 0}},
      {1, 50, false, {0, 0, 0, 0}},
      {0, 0, false, {0, 0, 0, 0}},
      // Square pixels, 320x200 half cells at most: every pixel its own.
      {330, 110, true, {320, 100, 5, 5}},
      {320, 100, true, {320, 100, 0, 0}},
      {1000, 300, true, {320, 100, 340, 100}},
      {319, 100, true, {317, 99, 1, 0}},
      {80, 24, true, {77, 24, 1, 0}},
      {3, 1, true, {3, 1, 0, 0}},
      {2, 1, true, {0, 0, 0, 0}},
  };
  for (const FitCase& C : Cases)
    EXPECT_EQ(FitPicture(C.Cols, C.Rows, C.Square), C.Want)
        << C.Cols << "x" << C.Rows << (C.Square ? " square" : " 4:3");
}

// Over a range of terminal sizes and both shapes: the picture fits, is
// centred, has its shape to the nearest cell (a cell counting as two pixels
// high), and one more row would no longer fit.
TEST(FitPicture, FitsKeepsItsShapeAndIsLargest) {
  for (const bool Square : {false, true}) {
    const int P = Square ? 16 : 8, Q = Square ? 5 : 3, Most = Square ? 100 : 120;
    for (int Cols = 1; Cols <= 340; ++Cols) {
      for (int Rows = 1; Rows <= 130; ++Rows) {
        const PictureFit F = FitPicture(Cols, Rows, Square);
        ASSERT_LE(F.Left + F.Cols, Cols) << Cols << "x" << Rows;
        ASSERT_LE(F.Top + F.Rows, Rows) << Cols << "x" << Rows;
        ASSERT_LE(F.Rows, Most);
        ASSERT_LE(F.Cols, 320);
        if (F.Rows > 0) {
          ASSERT_EQ(F.Left, (Cols - F.Cols) / 2);
          ASSERT_EQ(F.Top, (Rows - F.Rows) / 2);
          ASSERT_LE(std::abs(2 * Q * F.Cols - 2 * P * F.Rows), Q) << Cols << "x" << Rows;
        } else {
          ASSERT_EQ(F, (PictureFit{0, 0, 0, 0})) << Cols << "x" << Rows;
        }
        const int More = F.Rows + 1, MoreCols = (2 * P * More + Q) / (2 * Q);
        ASSERT_TRUE(More > Rows || More > Most || MoreCols > Cols) << Cols << "x" << Rows;
      }
    }
  }
}

// A frame with its own pixels and palette, for the scaler.
struct TestFrame {
  std::uint8_t Pixels[kScreenPixels] = {};
  std::uint8_t Palette[256][3] = {};
  Frame View() const { return {Pixels, Palette}; }
  void Set(int Index, int R, int G, int B) {
    Palette[Index][0] = static_cast<std::uint8_t>(R);
    Palette[Index][1] = static_cast<std::uint8_t>(G);
    Palette[Index][2] = static_cast<std::uint8_t>(B);
  }
  template <typename F>
  void Paint(F IndexAt) {
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        Pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>(IndexAt(x, y));
  }
};

Ink Shown(const TestFrame& T, int Index) {
  return RgbInk(Expand6(T.Palette[Index][0]), Expand6(T.Palette[Index][1]),
                Expand6(T.Palette[Index][2]));
}

TEST(ScaleFrame, FullSizeIsEveryPixelInItsPaletteColour) {
  TestFrame T;
  std::mt19937 Random(7);
  for (int i = 0; i < 256; ++i)
    T.Set(i, static_cast<int>(Random() % 64), static_cast<int>(Random() % 64),
          static_cast<int>(Random() % 64));
  T.Paint([&](int, int) { return Random() % 256; });
  std::vector<CellColours> Cells;
  InkMap Inks(ColourDepth::Direct);
  ScaleFrame(T.View(), 320, 100, Inks, Cells);
  ASSERT_EQ(Cells.size(), 32000u);
  for (int r = 0; r < 100; ++r)
    for (int c = 0; c < 320; ++c)
      ASSERT_EQ(Cells[static_cast<std::size_t>(r * 320 + c)],
                (CellColours{Shown(T, T.Pixels[2 * r * 320 + c]),
                             Shown(T, T.Pixels[(2 * r + 1) * 320 + c])}))
          << "cell " << c << "," << r;
}

TEST(ScaleFrame, OneColourStaysThatColourAtAnySize) {
  TestFrame T;
  T.Set(9, 1, 32, 62);  // shown as 4, 130, 251
  T.Paint([](int, int) { return 9; });
  const Ink Want = RgbInk(4, 130, 251);
  const int Sizes[][2] = {{320, 120}, {267, 100}, {99, 37}, {64, 24}, {3, 1}, {1, 1}, {319, 99}};
  for (const auto& S : Sizes) {
    std::vector<CellColours> Cells;
    InkMap Inks(ColourDepth::Direct);
    ScaleFrame(T.View(), S[0], S[1], Inks, Cells);
    ASSERT_EQ(Cells.size(), static_cast<std::size_t>(S[0] * S[1]));
    for (const CellColours& C : Cells)
      ASSERT_EQ(C, (CellColours{Want, Want})) << S[0] << "x" << S[1];
  }
}

// Each half cell is the average of the pixels it covers, parts of pixels
// counting by their area, rounded to nearest with halves up.
struct AverageCase {
  const char* Name;
  int (*IndexAt)(int x, int y);  // 1 is white, 0 black
  int Cols, Rows;
  int Col, Row;
  std::uint8_t Upper, Lower;  // grey levels
};

TEST(ScaleFrame, HalfCellsAverageTheAreaTheyCover) {
  const AverageCase Cases[] = {
      {"2x2 checkerboard", [](int x, int y) { return (x + y) % 2; }, 160, 50, 17, 9, 128, 128},
      {"left half white, first third", [](int x, int) { return x < 160 ? 1 : 0; }, 3, 1, 0, 0, 255,
       255},
      {"left half white, middle third", [](int x, int) { return x < 160 ? 1 : 0; }, 3, 1, 1, 0, 128,
       128},
      {"left half white, last third", [](int x, int) { return x < 160 ? 1 : 0; }, 3, 1, 2, 0, 0, 0},
      // Column 106 straddles the first two thirds: 2/3 of it in the first.
      {"one column, two thirds of it", [](int x, int) { return x == 106 ? 1 : 0; }, 3, 1, 0, 0, 2,
       2},
      {"one column, one third of it", [](int x, int) { return x == 106 ? 1 : 0; }, 3, 1, 1, 0, 1,
       1},
      {"top half white", [](int, int y) { return y < 100 ? 1 : 0; }, 3, 1, 1, 0, 255, 0},
      {"top half white, three rows", [](int, int y) { return y < 100 ? 1 : 0; }, 5, 3, 2, 1, 255,
       0},
      {"top third white, three rows", [](int, int y) { return y < 67 ? 1 : 0; }, 5, 3, 2, 0, 255,
       255},
      // A third of row 66 falls in the upper half of cell row 1, which spans
      // 33 1/3 pixel rows: 255 / 100, rounded.
      {"row 66 alone", [](int, int y) { return y == 66 ? 1 : 0; }, 5, 3, 2, 1, 3, 0},
      {"row 199 alone, 100 rows", [](int, int y) { return y == 199 ? 1 : 0; }, 320, 100, 4, 99, 0,
       255},
      // At 320x120 cells a half cell is 5/6 of a row: the second half row
      // takes 1/6 of row 0 and 4/6 of row 1, the last one 5/6 of row 199.
      {"row 1 alone, 120 rows", [](int, int y) { return y == 1 ? 1 : 0; }, 320, 120, 8, 0, 0, 204},
      {"row 199 alone, 120 rows", [](int, int y) { return y == 199 ? 1 : 0; }, 320, 120, 8, 119, 51,
       255},
  };
  for (const AverageCase& C : Cases) {
    TestFrame T;
    T.Set(1, 63, 63, 63);
    T.Paint(C.IndexAt);
    std::vector<CellColours> Cells;
    InkMap Inks(ColourDepth::Direct);
    ScaleFrame(T.View(), C.Cols, C.Rows, Inks, Cells);
    const CellColours Got = Cells[static_cast<std::size_t>(C.Row * C.Cols + C.Col)];
    EXPECT_EQ(Got,
              (CellColours{RgbInk(C.Upper, C.Upper, C.Upper), RgbInk(C.Lower, C.Lower, C.Lower)}))
        << C.Name;
  }
}

}  // namespace
