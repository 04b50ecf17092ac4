#include "host/terminal/cell_painter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal_screen_model.h"

namespace {

std::vector<CellColours> Pattern(const PictureFit& Fit, int Seed) {
  std::vector<CellColours> Cells;
  for (int i = 0; i < Fit.Cols * Fit.Rows; ++i) {
    const auto v = static_cast<std::uint8_t>((i * 37 + Seed * 11) % 251);
    // Some cells with both halves alike, which go out as spaces.
    const auto w = static_cast<std::uint8_t>(i % 3 == 0 ? v : (v + 90) % 256);
    Cells.push_back({RgbInk(v, 255 - v, 7), RgbInk(w, 3, 255 - w)});
  }
  return Cells;
}

std::size_t Count(const std::string& S, const std::string& What) {
  std::size_t n = 0;
  for (std::size_t i = S.find(What); i != std::string::npos; i = S.find(What, i + 1)) ++n;
  return n;
}

TEST(CellPainter, FirstPaintClearsAndDrawsEveryCell) {
  const PictureFit Fit{7, 3, 2, 1};
  const auto Cells = Pattern(Fit, 1);
  CellPainter P;
  std::string Out;
  P.Paint(Fit, Cells, Out);
  ScreenModel Screen(12, 6);
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 12; ++c) Screen.At(c, r).G = ModelCell::Mark;  // old screen content
  std::string Error;
  ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
  EXPECT_EQ(CompareScreen(Screen, Fit, Cells), "");
  EXPECT_TRUE(Out.ends_with("\x1b[0m")) << "colours left set";
}

TEST(CellPainter, NextPaintSendsOnlyTheChangedCells) {
  const PictureFit Fit{7, 3, 2, 1};
  auto Cells = Pattern(Fit, 1);
  CellPainter P;
  std::string First;
  P.Paint(Fit, Cells, First);
  ScreenModel Screen(12, 6);
  std::string Error;
  ASSERT_TRUE(Screen.Apply(First, Error)) << Error;

  // Change a few cells, then mark every other cell on the model: a
  // painter that sends an unchanged cell overwrites its mark.
  const std::vector<std::size_t> Changed{0, 5, 6, 13, 20};
  for (std::size_t i : Changed) Cells[i].Upper ^= 0x5500;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 12; ++c) {
      const bool Inside = r >= 1 && r < 4 && c >= 2 && c < 9;
      const std::size_t i = static_cast<std::size_t>((r - 1) * 7 + (c - 2));
      if (!Inside || std::find(Changed.begin(), Changed.end(), i) == Changed.end())
        Screen.At(c, r).G = ModelCell::Mark;
    }
  std::string Next;
  P.Paint(Fit, Cells, Next);
  ASSERT_TRUE(Screen.Apply(Next, Error)) << Error;
  for (int r = 0; r < 6; ++r)
    for (int c = 0; c < 12; ++c) {
      const bool Inside = r >= 1 && r < 4 && c >= 2 && c < 9;
      const std::size_t i = static_cast<std::size_t>((r - 1) * 7 + (c - 2));
      if (Inside && std::find(Changed.begin(), Changed.end(), i) != Changed.end())
        EXPECT_EQ(Screen.Colours(c, r), Cells[i]) << "changed cell " << c << "," << r;
      else
        EXPECT_EQ(Screen.At(c, r).G, ModelCell::Mark) << "cell " << c << "," << r << " sent again";
    }
  EXPECT_EQ(Count(Next, "\x1b[2J"), 0u);

  std::string Again;
  P.Paint(Fit, Cells, Again);
  EXPECT_EQ(Again, "") << "an unchanged frame sends nothing";
}

TEST(CellPainter, NewPlaceOrForgetDrawsEverythingAgain) {
  CellPainter P;
  std::string Out;
  const PictureFit Big{7, 3, 2, 1}, Small{4, 2, 0, 0};
  P.Paint(Big, Pattern(Big, 1), Out);
  const auto SmallCells = Pattern(Small, 2);
  for (int Round = 0; Round < 2; ++Round) {
    Out.clear();
    if (Round == 1) P.Forget();  // the same place, but the terminal was resized
    P.Paint(Small, SmallCells, Out);
    ScreenModel Screen(12, 6);
    for (int r = 0; r < 6; ++r)
      for (int c = 0; c < 12; ++c) Screen.At(c, r).G = ModelCell::Mark;
    std::string Error;
    ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
    EXPECT_EQ(CompareScreen(Screen, Small, SmallCells), "") << "round " << Round;
  }
}

TEST(CellPainter, PictureAsWideAndTallAsTheTerminal) {
  // Writing the last column leaves the cursor waiting to wrap; each row
  // must start with a move, or the model sees a write past the edge.
  const PictureFit Fit{5, 3, 0, 0};
  const auto Cells = Pattern(Fit, 3);
  CellPainter P;
  std::string Out;
  P.Paint(Fit, Cells, Out);
  ScreenModel Screen(5, 3);
  std::string Error;
  ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
  EXPECT_EQ(CompareScreen(Screen, Fit, Cells), "");
}

TEST(CellPainter, LikeCellsInARowSetTheirColoursOnce) {
  const PictureFit Fit{10, 2, 0, 0};
  const Ink A = RgbInk(10, 20, 30), B = RgbInk(200, 100, 0);
  std::vector<CellColours> Cells(10, {A, B});
  Cells.insert(Cells.end(), 10, {A, A});
  CellPainter P;
  std::string Out;
  P.Paint(Fit, Cells, Out);
  // The clear's reset, both colours for the first row, the background for
  // the second, the final reset; and one move per row.
  EXPECT_EQ(Count(Out, "m"), 4u);
  EXPECT_EQ(Count(Out, "H"), 2u);
  EXPECT_EQ(Count(Out, "\xe2\x96\x80"), 10u);
  EXPECT_EQ(Count(Out, " "), 10u);  // the second row: both halves A, a space on A
}

// Each depth sends its own codes and no other: the model of that depth
// refuses any other code, and shows the cells as painted.
TEST(CellPainter, EveryDepthSendsItsOwnCodesOnly) {
  const struct {
    ColourDepth Depth;
    Ink Count;
    const char* OneCell;  // the cell {9, 3} painted alone
  } Cases[] = {
      {ColourDepth::Direct, 1u << 24, "\x1b[38;2;0;0;9;48;2;0;0;3m"},
      {ColourDepth::Xterm256, 256, "\x1b[38;5;9;48;5;3m"},
      {ColourDepth::Xterm16, 16, "\x1b[91;43m"},
      {ColourDepth::Console16, 16, "\x1b[91;43m"},
  };
  for (const auto& C : Cases) {
    const PictureFit Fit{9, 4, 1, 1};
    std::vector<CellColours> Cells;
    for (Ink i = 0; i < 36; ++i) {
      CellColours Cell{(i * 7) % C.Count, (i * 5 + 2) % C.Count};
      // The console's cells hold one bright colour at most (InkMap).
      if (C.Depth == ColourDepth::Console16 && Cell.Upper >= 8 && Cell.Lower >= 8)
        Cell.Lower = i % 2 ? Cell.Upper : Cell.Lower - 8;
      Cells.push_back(Cell);
    }
    CellPainter P(C.Depth);
    std::string Out;
    P.Paint(Fit, Cells, Out);
    ScreenModel Screen(11, 6, C.Depth);
    std::string Error;
    ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
    EXPECT_EQ(CompareScreen(Screen, Fit, Cells), "");

    CellPainter One(C.Depth);
    Out.clear();
    One.Paint({1, 1, 0, 0}, {{9, 3}}, Out);
    EXPECT_NE(Out.find(C.OneCell), std::string::npos) << Out;
  }
}

}  // namespace
