#include "host/terminal/cell_picture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <vector>

#include "pc/vga.h"

namespace {

struct FitCase {
  int Cols, Rows;
  PictureFit Want;
};

TEST(FitPicture, EveryPixelFromFullSizeElseTheLargestFourByThree) {
  const FitCase Cases[] = {
      {330, 110, {320, 100, 5, 5}},
      {320, 100, {320, 100, 0, 0}},
      {1000, 300, {320, 100, 340, 100}},
      {321, 101, {320, 100, 0, 0}},
      {319, 100, {267, 100, 26, 0}},
      {320, 99, {264, 99, 28, 0}},
      {80, 24, {64, 24, 8, 0}},
      {100, 40, {99, 37, 0, 1}},
      {200, 200, {200, 75, 0, 62}},
      {400, 50, {133, 50, 133, 0}},
      {3, 1, {3, 1, 0, 0}},
      {2, 1, {0, 0, 0, 0}},
      {1, 50, {0, 0, 0, 0}},
      {0, 0, {0, 0, 0, 0}},
  };
  for (const FitCase& C : Cases)
    EXPECT_EQ(FitPicture(C.Cols, C.Rows), C.Want) << C.Cols << "x" << C.Rows;
}

// Over a range of terminal sizes: a scaled picture fits, is centred, has
// 4:3 shape to the nearest cell (a cell counting as two pixels high), and
// one more row would no longer fit.
TEST(FitPicture, ScaledPictureFitsKeepsShapeAndIsLargest) {
  for (int Cols = 1; Cols <= 340; ++Cols) {
    for (int Rows = 1; Rows <= 110; ++Rows) {
      const PictureFit F = FitPicture(Cols, Rows);
      if (Cols >= 320 && Rows >= 100) continue;  // the full size, in the table above
      ASSERT_LE(F.Left + F.Cols, Cols) << Cols << "x" << Rows;
      ASSERT_LE(F.Top + F.Rows, Rows) << Cols << "x" << Rows;
      ASSERT_LE(F.Rows, 100);
      ASSERT_LE(F.Cols, 320);
      if (F.Rows > 0) {
        ASSERT_EQ(F.Left, (Cols - F.Cols) / 2);
        ASSERT_EQ(F.Top, (Rows - F.Rows) / 2);
        ASSERT_LE(std::abs(6 * F.Cols - 16 * F.Rows), 3) << Cols << "x" << Rows;
      } else {
        ASSERT_EQ(F, (PictureFit{0, 0, 0, 0})) << Cols << "x" << Rows;
      }
      const int More = F.Rows + 1, MoreCols = (16 * More + 3) / 6;
      ASSERT_TRUE(More > Rows || More > 100 || MoreCols > Cols) << Cols << "x" << Rows;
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

Rgb Shown(const TestFrame& T, int Index) {
  return {Expand6(T.Palette[Index][0]), Expand6(T.Palette[Index][1]), Expand6(T.Palette[Index][2])};
}

TEST(ScaleFrame, FullSizeIsEveryPixelInItsPaletteColour) {
  TestFrame T;
  std::mt19937 Random(7);
  for (int i = 0; i < 256; ++i)
    T.Set(i, static_cast<int>(Random() % 64), static_cast<int>(Random() % 64),
          static_cast<int>(Random() % 64));
  T.Paint([&](int, int) { return Random() % 256; });
  std::vector<CellColours> Cells;
  ScaleFrame(T.View(), 320, 100, Cells);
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
  const Rgb Want{4, 130, 251};
  const int Sizes[][2] = {{267, 100}, {99, 37}, {64, 24}, {3, 1}, {1, 1}, {319, 99}};
  for (const auto& S : Sizes) {
    std::vector<CellColours> Cells;
    ScaleFrame(T.View(), S[0], S[1], Cells);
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
  };
  for (const AverageCase& C : Cases) {
    TestFrame T;
    T.Set(1, 63, 63, 63);
    T.Paint(C.IndexAt);
    std::vector<CellColours> Cells;
    ScaleFrame(T.View(), C.Cols, C.Rows, Cells);
    const CellColours Got = Cells[static_cast<std::size_t>(C.Row * C.Cols + C.Col)];
    EXPECT_EQ(Got, (CellColours{{C.Upper, C.Upper, C.Upper}, {C.Lower, C.Lower, C.Lower}}))
        << C.Name;
  }
}

}  // namespace
