#include "scene/transform.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/angles.h"
#include "scene/figure.h"
#include "scene/state.h"
#include "support.h"

namespace {

class TransformTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    FormKAKB();
    InitE();
    FormWtoL();
    FormKLAKLB();
    FormWtoE();
  }
};

TEST_F(TransformTest, DepthCoefficients) {
  // These fit a near depth of 200 and a far depth of 600: 200 * 600 / 400 * 65535 = 19660500 and
  // 200 / 400 * 65535 = 32767.5. The light's pair fits 350 and 900.
  EXPECT_EQ(KA, 19660500);
  EXPECT_EQ(KB, 32767.5);
  EXPECT_NEAR(KLA, 37533681.81818182, 1e-7);
  EXPECT_NEAR(KLB, 41704.09090909091, 1e-10);
}

TEST_F(TransformTest, DefaultViewerSeesTheLookAtPointAtTheCentre) {
  const Vertex viewer = Reorent({225, 129.90381056766577, 150, 0});
  EXPECT_NEAR(viewer.X, 0, 3e-14);
  EXPECT_NEAR(viewer.Y, 0, 3e-14);
  EXPECT_NEAR(viewer.Z, 0, 3e-14);
  const Vertex origin = Reorent({0, 0, 0, 5});
  EXPECT_NEAR(origin.X, 0, 1e-13);
  EXPECT_NEAR(origin.Y, 0, 1e-13);
  EXPECT_NEAR(origin.Z, 300, 1e-13);
  EXPECT_EQ(origin.Color, 5);
  const Pixel p = Perspective({0, 0, 300, 9});
  EXPECT_EQ(p.X, kScreenCentreX);
  EXPECT_EQ(p.Y, kScreenCentreY);
  EXPECT_EQ(p.H, 32767.5);
  EXPECT_EQ(p.Color, 9);
}

TEST_F(TransformTest, EyeAxesPointRightAndUp) {
  Tetta = 0;
  Phi = kPi / 2;
  Ro = 300;
  FormWtoE();
  const Vertex right = Reorent({0, 10, 0, 0});
  EXPECT_NEAR(right.X, 10, 1e-12);
  EXPECT_NEAR(right.Y, 0, 1e-12);
  EXPECT_NEAR(right.Z, 300, 1e-12);
  const Vertex up = Reorent({0, 0, 10, 0});
  EXPECT_NEAR(up.X, 0, 1e-12);
  EXPECT_NEAR(up.Y, 10, 1e-12);
  EXPECT_NEAR(up.Z, 300, 1e-12);
}

TEST_F(TransformTest, ScreenDepthCodes) {
  const struct { double Z, H; } cases[] = {{200, 65535}, {300, 32767.5}, {400, 16383.75}, {600, 0}};
  for (const auto& c : cases) {
    const double H = Perspective({0, 0, c.Z, 0}).H;
    EXPECT_EQ(H, c.H) << c.Z;
    // Inverts H = KA / Z - KB. Nearer points get larger codes: Z = 300 gives 65535 - 32767.5 =
    // 32767.5.
    EXPECT_NEAR(KA / (H + KB), c.Z, 1e-12) << c.Z;
  }
}

TEST_F(TransformTest, DefaultLight) {
  const Vertex light = ReorentL({XwLight, YwLight, ZwLight, 0});
  EXPECT_NEAR(light.X, 0, 1e-12);
  EXPECT_NEAR(light.Y, 0, 1e-12);
  EXPECT_NEAR(light.Z, 0, 1e-12);
  const Vertex target = ReorentL({0, 0, 0, 0});
  EXPECT_NEAR(target.X, 0, 1e-12);
  EXPECT_NEAR(target.Y, 0, 1e-12);
  EXPECT_NEAR(target.Z, 471.6990566028302, 1e-12);
  const Pixel p = PerspectiveL(target);
  EXPECT_EQ(p.X, kLightCentre);
  EXPECT_EQ(p.Y, kLightCentre);
  EXPECT_NEAR(p.H, 37867.155, 1e-3);
  // The frame's rotation rows: -CosA = 0.8, SinA = 0.6, CosB and SinB.
  EXPECT_NEAR(WtoL[0][0], 0.8, 1e-15);
  EXPECT_NEAR(WtoL[1][0], 0.6, 1e-15);
  EXPECT_NEAR(WtoL[2][1], 0.5299989, 1e-7);
  EXPECT_NEAR(WtoL[2][2], -0.8479983, 1e-7);
}

TEST_F(TransformTest, EyeToLightAgreesWithWorldToLight) {
  const auto check = [](const Vertex& w) {
    const Vertex e = Reorent(w), l = ReorentL(w);
    const double x = e.X * EtoL[0][0] + e.Y * EtoL[1][0] + e.Z * EtoL[2][0] + EtoL[3][0];
    const double y = e.X * EtoL[0][1] + e.Y * EtoL[1][1] + e.Z * EtoL[2][1] + EtoL[3][1];
    const double z = e.X * EtoL[0][2] + e.Y * EtoL[1][2] + e.Z * EtoL[2][2] + EtoL[3][2];
    EXPECT_NEAR(x, l.X, 1e-12);
    EXPECT_NEAR(y, l.Y, 1e-12);
    EXPECT_NEAR(z, l.Z, 1e-12);
  };
  const Vertex p{10, 20, 30, 0};
  const Vertex l = ReorentL(p);
  EXPECT_NEAR(l.X, 20, 1e-12);
  EXPECT_NEAR(l.Y, 24.37995124014631, 1e-12);
  EXPECT_NEAR(l.Z, 451.55909688270935, 1e-12);
  check(p);
  Tetta = 2.5;
  Phi = 4;
  Ro = 123;
  FormWtoE();
  check({-70, 100, 85, 0});
  check({150, 250, -50, 0});
  const Vertex light = Reorent({XwLight, YwLight, ZwLight, 0});
  EXPECT_EQ(XeLight, light.X);
  EXPECT_EQ(YeLight, light.Y);
  EXPECT_EQ(ZeLight, light.Z);
}

TEST_F(TransformTest, PolesGiveFiniteTransforms) {
  // At both poles the view line is parallel to Z, so a cross product with Z could not supply the
  // sideways axis.
  for (const double phi : {0.0, kPi}) {
    Phi = phi;
    FormWtoE();
    for (const auto& row : WtoE)
      for (const double v : row) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST_F(TransformTest, LightStraightAboveStillGivesAFrame) {
  // With no horizontal offset the light has no heading, and dividing by that zero length would
  // give NaN.
  XwLight = 0;
  YwLight = 0;
  FormWtoL();
  for (const auto& row : WtoL)
    for (const double v : row) EXPECT_TRUE(std::isfinite(v));
  const Vertex target = ReorentL({0, 0, 0, 0});
  EXPECT_NEAR(target.X, 0, 1e-12);
  EXPECT_NEAR(target.Y, 0, 1e-12);
  EXPECT_NEAR(target.Z, 400, 1e-12);
}

TEST_F(TransformTest, LightOffSkipsTheLightTerms) {
  // Marker values: with Light at 0, FormWtoE must leave them alone even though Tetta has changed.
  XeLight = 7;
  EtoL[3][2] = 8;
  Light = 0;
  Tetta = 1;
  FormWtoE();
  EXPECT_EQ(XeLight, 7);
  EXPECT_EQ(EtoL[3][2], 8);
}

}  // namespace
