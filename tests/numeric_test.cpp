/*
 * Pins the rounding to signed and unsigned 16-bit ranges, the absolute value and the 3x3
 * determinant to exact results, each test independent of the others.
 */
#include "scene/numeric.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct RoundCase {
  double In;
  int Out;
};

TEST(OkrSim, RoundsHalvesDownAndClamps) {
  const double inf = std::numeric_limits<double>::infinity();
  // A half goes towards minus infinity, not towards zero: 2.5 gives 2, but -2.5 gives -3.
  const RoundCase cases[] = {
      {2.5, 2},       {2.5000001, 3},   {-2.5, -3},         {-0.5, -1},       {-0.4, 0},
      {0.51, 1},      {32767.6, 32767}, {40000, 32767},     {-40000, -32768}, {inf, 32767},
      {-inf, -32768}, {0, 0},           {-32768.5, -32768}, {7, 7},           {-7.0000001, -7},
  };
  for (const auto& c : cases) EXPECT_EQ(OkrSim(c.In), c.Out) << c.In;
}

TEST(OkrSimU, RoundsHalvesDownAndClampsToUnsigned) {
  const double inf = std::numeric_limits<double>::infinity();
  const RoundCase cases[] = {
      {0.5, 0},       {0.51, 1},        {-3, 0},          {32767.6, 32768}, {65535.4, 65535},
      {70000, 65535}, {65535.5, 65535}, {65534.5, 65534}, {inf, 65535},     {-inf, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(OkrSimU(c.In), c.Out) << c.In;
}

// NaN compares false with both limits, so clamping by comparison alone would not catch it, and
// converting it to an integer is undefined.
TEST(OkrSim, NaNBecomesZero) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(OkrSim(nan), 0);
  EXPECT_EQ(OkrSimU(nan), 0);
}

TEST(Abs, NegatesNegativesOnly) {
  EXPECT_EQ(Abs(-5), 5);
  EXPECT_EQ(Abs(5), 5);
  EXPECT_EQ(Abs(0), 0);
  EXPECT_EQ(Abs(-65535), 65535);
}

TEST(Determ, IdentityRowSwapAndCollinear) {
  EXPECT_EQ(Determ(1, 0, 0, 0, 1, 0, 0, 0, 1), 1);
  EXPECT_EQ(Determ(0, 1, 0, 1, 0, 0, 0, 0, 1), -1);
  // 1*(50-48) - 2*(40-42) + 3*(32-35) = -3; swapping two rows flips the sign. Small whole numbers
  // stay exact in double, so equality holds.
  const double a = Determ(1, 2, 3, 4, 5, 6, 7, 8, 10);
  const double b = Determ(4, 5, 6, 1, 2, 3, 7, 8, 10);
  EXPECT_EQ(a, -3);
  EXPECT_EQ(b, 3);
  // Three points on one line through the origin.
  EXPECT_EQ(Determ(1, 2, 3, 2, 4, 6, -3, -6, -9), 0);
}

}  // namespace
