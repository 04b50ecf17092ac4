#include "raster/zbuffer.h"

#include <gtest/gtest.h>

#include "support.h"

namespace {

class DepthTest : public Fresh {
 protected:
  static bool Test(int X, int Y, double H) {
    return TestZBuffer(X, Y, static_cast<std::uint16_t>(Y * kScreenWidth + X), H);
  }
  static void Set(int X, int Y, std::uint16_t V) { ZBuffer[Y * kScreenWidth + X] = V; }
  // Fills the 3x3 block around (X, Y) with V.
  static void Block(int X, int Y, std::uint16_t V) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) Set(X + dx, Y + dy, V);
  }
};

TEST_F(DepthTest, ClearedBufferDrawsEveryCodeThatRoundsToOneOrMore) {
  const struct {
    double H;
    bool Drawn;
  } cases[] = {{0, false},  {0.5, false},  {0.51, true}, {1, true},
               {-5, false}, {65535, true}, {1e9, true}};
  for (const auto& c : cases) EXPECT_EQ(Test(100, 100, c.H), c.Drawn) << c.H;
}

TEST_F(DepthTest, LenientTestRules) {
  const struct {
    const char* What;
    std::uint16_t Own, Neighbours;
    int NX, NY;  // the one neighbour set to Neighbours (all others hold Own)
    double H;
    bool Drawn;
  } cases[] = {
      {"nearer than its cell", 1000, 1000, 0, 0, 1000.6, true},
      {"equal, surrounded by equals", 1000, 1000, 0, 0, 1000, false},
      {"equal, a farther neighbour below right", 1000, 999, 1, 1, 1000, true},
      {"equal, a farther neighbour above left", 1000, 999, -1, -1, 1000, true},
      {"slightly behind, a farther neighbour", 3000, 999, 0, -1, 1001.4, true},
      {"1999.4 behind, a farther neighbour", 3000, 0, 1, 0, 1000.6, true},
      {"1999.5 behind rounds to 2000: blocked", 3000, 0, 1, 0, 1000.5, false},
      {"2000 behind: blocked whatever the neighbours", 3000, 0, 1, 0, 1000, false},
      {"far behind", 60000, 0, -1, 0, 100, false},
  };
  for (const auto& c : cases) {
    InitZBuffer();
    Block(100, 100, c.Own);
    if (c.NX != 0 || c.NY != 0) Set(100 + c.NX, 100 + c.NY, c.Neighbours);
    EXPECT_EQ(Test(100, 100, c.H), c.Drawn) << c.What;
  }
}

TEST_F(DepthTest, ClampAt65535) {
  Block(50, 50, 65535);
  Set(51, 50, 0);
  EXPECT_FALSE(Test(50, 50, 64000));  // T clamps to 65535 and the own cell holds it
  Set(50, 50, 65534);
  EXPECT_TRUE(Test(50, 50, 64000));  // now it passes step 2, and a neighbour is farther
}

TEST_F(DepthTest, OnlyNeighboursOnTheScreenAreConsulted) {
  // At the screen's edges the cells across the edge belong to the other side
  // of the screen (or lie outside it); they hold 0 here and must be ignored.
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) Set(x, y, 500);
  constexpr int R = kScreenLastColumn, B = kScreenLastRow, C = kScreenCentreX;
  const int xs[] = {0, R, 0, R, C, C};
  const int ys[] = {0, 0, B, B, 0, B};
  for (int i = 0; i < 6; ++i) {
    EXPECT_FALSE(Test(xs[i], ys[i], 500)) << xs[i] << "," << ys[i];
  }
  Set(R, 0, 0);
  EXPECT_FALSE(Test(0, 1, 500));  // Index - 1 is (319, 0), across the edge
  Set(R, 0, 500);
  Set(0, 1, 0);
  EXPECT_FALSE(Test(R, 0, 500));  // Index + 1 is (0, 1), across the edge
  Set(0, 1, 500);
  Set(R - 1, 1, 0);
  EXPECT_TRUE(Test(R, 0, 500));  // lower left is on the screen
}

TEST_F(DepthTest, WritesOnlyRaiseACell) {
  const std::uint16_t i = 100 * kScreenWidth + 100;
  WriteZBuffer(i, 1000.5);
  EXPECT_EQ(ZBuffer[i], 1000);
  WriteZBuffer(i, 900);
  EXPECT_EQ(ZBuffer[i], 1000);
  WriteZBuffer(i, 70000);
  EXPECT_EQ(ZBuffer[i], 65535);
  // After a write the same point passes again only through a neighbour.
  InitZBuffer();
  Block(100, 100, 3000);
  Set(100, 100, 0);
  WriteZBuffer(i, 2500);
  EXPECT_FALSE(Test(100, 100, 2500));
  Set(101, 100, 0);
  EXPECT_TRUE(Test(100, 100, 2500));
}

}  // namespace
