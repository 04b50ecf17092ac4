// The exact stand-ins the fast paths use: the dimming table must give
// Intensity's dimmed level for every squared distance, and OkrSimFast and
// OkrSimUFast must round as OkrSim and OkrSimU do.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <random>

#include "app/reset.h"
#include "fastpath/batch_kernels.h"
#include "fastpath/dim_table.h"
#include "fastpath/pixel_batch.h"
#include "fastpath/render_path.h"
#include "scene/numeric.h"
#include "scene/round_fast.h"
#include "scene/state.h"
#include "shade/intensity.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// Fast against Exact on the edge cases, then on 100,000 random doubles
// from [Low, High); NaN must give 0, as it does in both models.
template <class FastFn, class ExactFn>
void ExpectSameRounding(FastFn Fast, ExactFn Exact, std::initializer_list<double> Cases,
                        unsigned Seed, double Low, double High) {
  for (const double D : Cases) EXPECT_EQ(Fast(D), Exact(D)) << D;
  EXPECT_EQ(Fast(std::numeric_limits<double>::quiet_NaN()), 0);
  std::mt19937_64 Random(Seed);
  std::uniform_real_distribution<double> Any(Low, High);
  for (int k = 0; k < 100000; ++k) {
    const double D = Any(Random);
    ASSERT_EQ(Fast(D), Exact(D)) << D;
  }
}

TEST(OkrSimUFast, RoundsAsOkrSimU) {
  ExpectSameRounding(OkrSimUFast, OkrSimU, {0,       -0.0,
                                            0.5,     0.5000000000000001,
                                            0.51,    1.5,
                                            2.5,     -1e-300,
                                            -0.5,    -0.4999999999999999,
                                            -0.7,    -3,
                                            32767.5, 65534.5,
                                            65534.6, 65535,
                                            65535.4, 65535.5,
                                            70000,   1e300,
                                            kInf,    -kInf,
                                            4e-324,  12345.5},
                     7, -100, 66000);
}

TEST(OkrSimFast, RoundsAsOkrSim) {
  ExpectSameRounding(OkrSimFast, OkrSim,
                     {0,
                      -0.0,
                      0.5,
                      -0.5,
                      1.5,
                      -1.5,
                      2.5,
                      -2.5,
                      -1e-300,
                      0.4999999999999999,
                      -0.5000000000000001,
                      32766.5,
                      32766.6,
                      32767,
                      32767.5,
                      40000,
                      -32767.5,
                      -32767.6,
                      -32768,
                      -32768.5,
                      -32768.6,
                      -32769,
                      -40000,
                      1e300,
                      -1e300,
                      kInf,
                      -kInf,
                      4e-324,
                      -4e-324,
                      12345.5},
                     11, -33000, 33000);
}

// Around every step of every level: the threshold itself and the double
// just below it.
TEST(DimThresholds, MarkEveryStepOfTheDimmedLevel) {
  for (int L0 = 1; L0 <= kDimLevels; ++L0) {
    const double* T = DimThresholds(L0);
    for (int k = 1; k <= L0; ++k) {
      const double At = T[k - 1], Below = std::nextafter(At, 0.0);
      ASSERT_LT(DimmedLevel(L0, At), k) << "level " << L0 << " step " << k;
      ASSERT_GE(DimmedLevel(L0, Below), k) << "level " << L0 << " step " << k;
      if (k > 1) {
        ASSERT_LE(At, T[k - 2]) << "level " << L0 << " step " << k;
      }
    }
    EXPECT_EQ(DimmedLevel(L0, 0), L0);
  }
}

// Counting the thresholds at or below S gives DimmedLevel for any S, and
// DimmedLevel is what Intensity dims by (with the light off, nothing else).
TEST(DimThresholds, CountGivesIntensitysLevel) {
  ResetSceneState();
  Light = 0;
  std::mt19937_64 Random(11);
  std::uniform_real_distribution<double> Coordinate(-700, 700);
  for (int k = 0; k < 20000; ++k) {
    const double Xe = Coordinate(Random), Ye = Coordinate(Random),
                 Ze = std::fabs(Coordinate(Random));
    const int L0 = 1 + k % kDimLevels;
    const double S = Xe * Xe + Ye * Ye + Ze * Ze;
    const double* T = DimThresholds(L0);
    int Level = L0;
    for (int j = 0; j < L0; ++j) Level -= T[j] <= S;
    ASSERT_EQ(Level, DimmedLevel(L0, S)) << S;
    ASSERT_EQ(Intensity(Xe, Ye, Ze, 64 + L0, 1, 0, 0, 0), 64 + Level)
        << Xe << " " << Ye << " " << Ze;
  }
  ResetSceneState();
}

// The batched kernels dim by the table too: counted there, a pixel at an
// infinite distance from the eye (its depth code -KB) comes down every
// step to level 0, as the division takes it, whatever the others in its
// batch and lane group; none of the table's unused slots counts as a step.
TEST(DimThresholds, BatchedKernelsDimAnInfiniteDistanceToZero) {
  static PixelBatch B;
  static ShadeScratch W;
  static std::uint8_t Frame[320 * 200];
  constexpr int kLevel = 4, kColour = 128 + kLevel;
  ShadeInputs S{};
  S.KA = 3e7, S.KB = 30000, S.Fokus = 145;
  S.SameColor = true, S.RGB = 128, S.Level0 = kLevel;
  S.Dim = DimThresholds(kLevel), S.DimSteps = kLevel;
  for (const int Infinite : {0, 1, 5}) {
    std::memset(&B, 0, sizeof B);
    B.Count = 8;
    for (int k = 0; k < PixelBatch::kSize; ++k) {
      B.Xst[k] = 60 + k, B.Row[k] = 40, B.V[k] = kColour;
      B.H[k] = k == Infinite ? -S.KB : 30000 + 10 * k;
      B.Offset[k] = static_cast<std::uint16_t>(16000 + k);
      B.Visible[k] = k < B.Count;
    }
    for (const RenderPath P : kBatchedPaths) {
      if (!RenderPathAvailable(P)) continue;
      std::memset(Frame, 0, sizeof Frame);
      KernelsOf(P)->ShadePixels(S, B, W, Frame);
      for (int k = 0; k < B.Count; ++k) {
        const double Ze = S.KA / (B.H[k] + S.KB);
        const double Xe = (B.Xst[k] - 160) * Ze / S.Fokus, Ye = B.Row[k] * Ze / S.Fokus;
        const int Want = 128 + DimmedLevel(kLevel, Xe * Xe + Ye * Ye + Ze * Ze);
        ASSERT_EQ(static_cast<int>(Frame[16000 + k]), Want)
            << RenderPathName(P) << ", pixel " << k << ", the infinite one " << Infinite;
      }
    }
  }
  EXPECT_EQ(DimmedLevel(kLevel, kInf), 0);
}

}  // namespace
