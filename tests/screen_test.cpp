#include "raster/screen.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/program.h"
#include "pc/vga.h"
#include "support.h"

namespace {

struct Plot {
  int X, Y, Color;
};

struct LineCase {
  int X1, Y1, C1, X2, Y2, C2;
  std::vector<Plot> Pixels;
};

class LineTest : public Fresh {};

TEST_F(LineTest, DrawsTheStepsWithHalvesRoundedDown) {
  const LineCase cases[] = {
      {5, 5, 7, 5, 5, 9, {{5, 5, 7}}},
      {0, 0, 10, 2, 1, 14, {{0, 0, 10}, {1, 0, 12}, {2, 1, 14}}},
      {2, 1, 14, 0, 0, 10, {{2, 1, 14}, {1, 0, 12}, {0, 0, 10}}},
      {0, 0, 0, 4, 0, 2, {{0, 0, 0}, {1, 0, 0}, {2, 0, 1}, {3, 0, 1}, {4, 0, 2}}},
      {0, 0, 0, 3, 1, 3, {{0, 0, 0}, {1, 0, 1}, {2, 1, 2}, {3, 1, 3}}},
      {3, 3, 50, 0, 0, 50, {{3, 3, 50}, {2, 2, 50}, {1, 1, 50}, {0, 0, 50}}},
  };
  for (const auto& c : cases) {
    ResetVga();
    // Colours are offset by 100 so that index 0 marks untouched pixels.
    Line(c.X1, c.Y1, c.C1 + 100, c.X2, c.Y2, c.C2 + 100);
    int drawn = 0;
    for (int i = 0; i < kScreenPixels; ++i) drawn += FrameBuffer[i] != 0;
    EXPECT_EQ(drawn, static_cast<int>(c.Pixels.size())) << c.X1 << "," << c.Y1;
    for (const Plot& p : c.Pixels)
      EXPECT_EQ(FrameBuffer[p.Y * kScreenWidth + p.X], p.Color + 100) << p.X << "," << p.Y;
  }
}

TEST_F(LineTest, SetPlotOffsetsAndColourBits) {
  SetPlot(kScreenLastColumn, kScreenLastRow, 5);
  EXPECT_EQ(FrameBuffer[kScreenPixels - 1], 5);
  SetPlot(0, 1, 256 + 7);
  EXPECT_EQ(FrameBuffer[kScreenWidth], 7);
}

TEST_F(LineTest, StartUpDrawsTheFrameAndTheBlankKeepsIt) {
  StartUp();
  // The frame: one pixel outside the window on every side, in index 96.
  for (int x = 15; x <= 304; ++x) {
    EXPECT_EQ(FrameBuffer[7 * kScreenWidth + x], kFrameColor) << x;
    EXPECT_EQ(FrameBuffer[192 * kScreenWidth + x], kFrameColor) << x;
  }
  for (int y = 7; y <= 192; ++y) {
    EXPECT_EQ(FrameBuffer[y * kScreenWidth + 15], kFrameColor) << y;
    EXPECT_EQ(FrameBuffer[y * kScreenWidth + 304], kFrameColor) << y;
  }
  DrawView();
  BlankWindow();
  int frame = 0, other = 0;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const int v = FrameBuffer[y * kScreenWidth + x];
      const bool onFrame = (y == 7 || y == 192) ? (x >= 15 && x <= 304)
                                                : (y > 7 && y < 192 && (x == 15 || x == 304));
      if (onFrame)
        frame += v == kFrameColor;
      else
        other += v != 0;
    }
  }
  EXPECT_EQ(frame, 2 * 290 + 2 * 184);
  EXPECT_EQ(other, 0);  // the window is blank again and nothing else was touched
}

TEST_F(LineTest, ScrollMovesCellRowsUpAndFillsBelow) {
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < 16; ++x)
      FrameBuffer[y * kScreenWidth + x] = static_cast<std::uint8_t>(y + 1);
  ScrollWindowUp(1, 0, 0, 0, 2, 1);  // rows of cells 0..2, columns 0..1, one line up
  EXPECT_EQ(FrameBuffer[0 * kScreenWidth + 0], 9);
  EXPECT_EQ(FrameBuffer[8 * kScreenWidth + 15], 17);
  EXPECT_EQ(FrameBuffer[16 * kScreenWidth + 3], 0);
  EXPECT_EQ(FrameBuffer[23 * kScreenWidth + 15], 0);
}

}  // namespace
