#include <gtest/gtest.h>

#include <cstring>

#include "pc/vga.h"
#include "scene/depth_code.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/intensity.h"
#include "shade/light_buffer.h"
#include "shade/palette.h"
#include "support.h"

namespace {

class Palette : public Fresh {};

TEST_F(Palette, RegistersOfTheFourRamps) {
  SetColor();
  const struct {
    int N, R, G, B;
  } cases[] = {
      {0, 63, 63, 63},   {1, 1, 1, 1},      {63, 63, 63, 63},  {64, 0, 0, 0},
      {65, 8, 0, 0},     {66, 11, 1, 1},    {96, 46, 16, 16},  {112, 62, 24, 24},
      {113, 63, 24, 24}, {127, 63, 31, 31}, {128, 0, 0, 0},    {129, 0, 8, 4},
      {191, 31, 63, 38}, {192, 0, 0, 0},    {241, 24, 24, 63}, {255, 31, 31, 63},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PaletteRegisters[c.N][0], c.R) << c.N;
    EXPECT_EQ(PaletteRegisters[c.N][1], c.G) << c.N;
    EXPECT_EQ(PaletteRegisters[c.N][2], c.B) << c.N;
  }
}

// The light coordinates are the eye coordinates (EtoL the identity), the
// light stands at (LX, LY, LZ) in both.
class Shading : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    std::memset(EtoL, 0, sizeof EtoL);
    EtoL[0][0] = EtoL[1][1] = EtoL[2][2] = 1;
    FormKLAKLB();
  }
  static void LightAt(double X, double Y, double Z) {
    XeLight = X;
    YeLight = Y;
    ZeLight = Z;
  }
};

TEST_F(Shading, EyeDistanceHalvesTheLevelAt316) {
  Light = 0;
  EXPECT_EQ(Intensity(300, 100, 0, 127, 0, 0, 1, 0), 95);  // 31.5 goes down to 31
  EXPECT_EQ(Intensity(0, 0, 0, 127, 0, 0, 1, 0), 127);
  EXPECT_EQ(Intensity(0, 0, 0, 64, 0, 0, 1, 0), 64);
  EXPECT_EQ(Intensity(1e6, 0, 0, 191, 0, 0, 1, 0), 128);
}

TEST_F(Shading, LitEdgePointFillsHalfTheGap) {
  // Dimmed level 31; the light 707.1 away (Dl squared 500000) fills half
  // the gap to 63: 31 + 16. The cell lies outside the light buffer.
  LightAt(1000, 200, 0);
  EXPECT_EQ(Intensity(300, 100, 0, 127, 0, 0, 0, kEdgePoint), 64 + 47);
}

TEST_F(Shading, AngleFactorFollowsTheNormal) {
  // Point (0, 0, 500), light at the eye: Dl 500, so a full factor adds
  // 45 * 500000 / 750000 = 30 to the dimmed level 18.
  LightAt(0, 0, 0);
  const struct {
    double A, B, C;
    int Level;
  } cases[] = {
      {0, 0, 1, 48},      // facing the light
      {0.6, 0, 0.8, 42},  // CosL 0.8: 24 more
      {0, 0, -1, 18},     // turned from the light: CosL below 0 counts as 0
      {1, 0, 0, 18},      // edge-on
  };
  for (const auto& c : cases) EXPECT_EQ(Intensity(0, 0, 500, 127, c.A, c.B, c.C, 3), 64 + c.Level);
  // An edge point ignores the normal.
  EXPECT_EQ(Intensity(0, 0, 500, 127, 0, 0, -1, kEdgePoint), 64 + 48);
}

TEST_F(Shading, ShadowNeedsTheStoredSurface2000CodesNearer) {
  LightAt(0, 0, 0);
  const double H = KLA / 500 - KLB;
  const std::int32_t cell = kLightCentre * kLightSize + kLightCentre;
  LBuffer[cell] = OkrSimU(H + kDepthTolerance);  // exactly 2000 nearer: shadow
  EXPECT_EQ(Intensity(0, 0, 500, 127, 0, 0, 1, 3), 64 + 18);
  LBuffer[cell] = static_cast<std::uint16_t>(OkrSimU(H + kDepthTolerance) - 1);  // less: lit
  EXPECT_EQ(Intensity(0, 0, 500, 127, 0, 0, 1, 3), 64 + 48);
  // In shadow a face turned from the light keeps its dimmed level too.
  LBuffer[cell] = 65535;
  EXPECT_EQ(Intensity(0, 0, 500, 127, 0, 0, -1, 3), 64 + 18);
}

TEST_F(Shading, OnlyInnerCellsAndTheLightsDepthRangeCast) {
  for (auto& c : LBuffer) c = 65535;  // every surface as near as can be
  LightAt(0, 0, 0);
  const auto lit = [](double X, double Y, double Z) {
    const int shaded = Intensity(X, Y, Z, 127, 0, 0, 0, kEdgePoint);
    Light = 0;
    const int dimmed = Intensity(X, Y, Z, 127, 0, 0, 0, kEdgePoint);
    Light = 1;
    return shaded != dimmed;
  };
  // The light coordinate that projects onto column (or row) c at depth 500.
  const auto at = [](int c) { return (c - kLightCentre) * 500.0 / 450; };
  constexpr int M = kLightCentre, L = kLightLast;
  const struct {
    int Column, Row;
    bool Lit;
  } cells[] = {{0, M, true},   {1, M, false},  {L - 1, M, false}, {L, M, true},
               {M, 0, true},   {M, 1, false},  {M, L - 1, false}, {M, L, true},
               {-40, M, true}, {M, 400, true}, {M, M, false}};
  for (const auto& c : cells)
    EXPECT_EQ(lit(at(c.Column), -at(c.Row), 500), c.Lit) << c.Column << "," << c.Row;
  EXPECT_TRUE(lit(0, 0, 349.9));  // nearer than the light's range
  EXPECT_FALSE(lit(0, 0, 350));   // the range's ends are inside it
  EXPECT_FALSE(lit(0, 0, 900));
  EXPECT_TRUE(lit(0, 0, 900.1));  // beyond it
}

}  // namespace
