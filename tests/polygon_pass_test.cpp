#include "raster/polygon_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "clip/depth_clip.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/angles.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "support.h"

namespace {

class PolygonPassTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    FormKAKB();
    Light = 0;
  }
  static void One(std::initializer_list<Vertex> Corners) {
    int i = 0;
    for (const Vertex& v : Corners) NewPg[0].P[i++] = v;
    SetCornerCount(NewPg[0], i);
    SetSourceIndex(NewPg[0], 0);
    SetPolygonCount(NewPg, 1);
  }
  static int Drawn() {
    int n = 0;
    for (const auto v : FrameBuffer) n += v != 0;
    return n;
  }
  static bool DepthsClear() {
    for (const auto z : ZBuffer)
      if (z) return false;
    return true;
  }
};

TEST_F(PolygonPassTest, APolygonOutsideTheWindowDrawsAndWritesNothing) {
  // Far to the right of the window at depth 300.
  One({{400, -10, 300, 127}, {500, -10, 300, 127}, {500, 10, 300, 127}});
  PolygonPass();
  EXPECT_EQ(Drawn(), 0);
  EXPECT_TRUE(DepthsClear());
}

TEST_F(PolygonPassTest, ASquareFacingTheViewerFillsItsProjection) {
  // A square at depth 300 seen from the front; corners counter-clockwise as
  // the viewer sees them (the determinant test of the clipping).
  One({{-30, 30, 300, 127}, {30, 30, 300, 127}, {30, -30, 300, 127}, {-30, -30, 300, 127}});
  PolygonPass();
  // 30 * 145 / 300 = 14.5 pixels each side of the centre.
  int minX = kScreenWidth, maxX = -1, minY = kScreenHeight, maxY = -1;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      if (FrameBuffer[y * kScreenWidth + x]) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
      }
  EXPECT_EQ(minX, 145);
  EXPECT_EQ(maxX, 174);
  EXPECT_EQ(minY, 85);
  EXPECT_EQ(maxY, 114);
  EXPECT_EQ(Drawn(), 30 * 30);
  // Level 63 at eye distance 300 (plus the offset of the pixel): 33 or less.
  EXPECT_EQ(FrameBuffer[kCentreCell], 64 + 33);
  EXPECT_EQ(ZBuffer[kCentreCell], OkrSimU(KA / 300 - KB));
}

TEST_F(PolygonPassTest, TheNearerOfTwoOverlappingPolygonsShows) {
  One({{-30, 30, 300, 127}, {30, 30, 300, 127}, {30, -30, 300, 127}, {-30, -30, 300, 127}});
  NewPg[1] = NewPg[0];
  for (int i = 0; i < 4; ++i) {
    NewPg[1].P[i].Z = 250;
    NewPg[1].P[i].X *= 0.5;
    NewPg[1].P[i].Y *= 0.5;
    NewPg[1].P[i].Color = 255;
  }
  SetPolygonCount(NewPg, 2);
  PolygonPass();
  EXPECT_EQ(FrameBuffer[kCentreCell] / 64, 3);  // the blue one, drawn second but nearer
  NewPg[0].P[0].Color = 0;
  std::swap(NewPg[0], NewPg[1]);  // nearer first: the farther one stays hidden
  ResetVga();
  InitZBuffer();
  PolygonPass();
  EXPECT_EQ(FrameBuffer[kCentreCell] / 64, 3);
}

TEST_F(PolygonPassTest, ReconstructionInvertsTheProjection) {
  const EyePoint centre = ReconstructEyePoint(kScreenCentreX, kScreenCentreY, KA / 300 - KB);
  EXPECT_EQ(centre.Xe, 0);
  EXPECT_EQ(centre.Ye, 0);
  EXPECT_NEAR(centre.Ze, 300, 1e-12);
  EXPECT_NEAR(ReconstructEyePoint(kScreenCentreX, kScreenCentreY, 65535).Ze, 200, 1e-12);
  EXPECT_NEAR(ReconstructEyePoint(kScreenCentreX, kScreenCentreY, 0).Ze, 600, 1e-12);
  const EyePoint above = ReconstructEyePoint(170.5, 90, KA / 290 - KB);
  EXPECT_GT(above.Ye, 0);
  EXPECT_NEAR(above.Xe, 10.5 * 290 / 145, 1e-12);
  EXPECT_NEAR(above.Ye, 10.0 * 290 / 145, 1e-12);
}

TEST_F(PolygonPassTest, ThePlaneComesFromTheFirstTripleThatSpansAnArea) {
  // Corners 0 and 1 coincide, as when depth clipping duplicates a corner.
  const Vertex P[4] = {{0, 0, 300, 0}, {0, 0, 300, 0}, {10, 0, 300, 0}, {0, 10, 300, 0}};
  PlaneNormal N{};
  ASSERT_TRUE(PolygonNormal(P, 4, N));
  EXPECT_EQ(N.A, 0);
  EXPECT_EQ(N.B, 0);
  EXPECT_EQ(std::abs(N.C), 1);
  const Vertex Line[3] = {{0, 0, 300, 0}, {1, 1, 300, 0}, {2, 2, 300, 0}};
  EXPECT_FALSE(PolygonNormal(Line, 3, N));
}

// Up ten times and Left six times: Ro 200 and Tetta exactly pi / 2. The
// octahedron's tips lie on the near plane and the depth clipping duplicates
// them, so some polygons start with three corners that span no area.
TEST_F(PolygonPassTest, TheViewWithDegenerateFirstCornersIsShadedEverywhere) {
  Light = 1;
  DrawViewAfter(KeyCodes("Up*10,Left*6"));
  EXPECT_EQ(Ro, 200);
  EXPECT_EQ(Tetta, kPi / 2);
  int degenerate = 0, points = 0;
  for (int k = 0; k < PolygonCount(NewPg); ++k) {
    const Vertex* P = NewPg[k].P;
    const double A = Determ(P[0].Y, P[0].Z, 1, P[1].Y, P[1].Z, 1, P[2].Y, P[2].Z, 1);
    const double B = -Determ(P[0].X, P[0].Z, 1, P[1].X, P[1].Z, 1, P[2].X, P[2].Z, 1);
    const double C = Determ(P[0].X, P[0].Y, 1, P[1].X, P[1].Y, 1, P[2].X, P[2].Y, 1);
    if (A * A + B * B + C * C == 0) ++degenerate;
    PlaneNormal N{};
    if (!PolygonNormal(P, static_cast<int>(CornerCount(NewPg[k])), N)) {
      // Clipped down to one point: no area, nothing to draw.
      ++points;
      for (int i = 1; i < CornerCount(NewPg[k]); ++i) {
        EXPECT_EQ(P[i].X, P[0].X);
        EXPECT_EQ(P[i].Y, P[0].Y);
        EXPECT_EQ(P[i].Z, P[0].Z);
      }
      continue;
    }
    EXPECT_TRUE(std::isfinite(N.A) && std::isfinite(N.B) && std::isfinite(N.C)) << k;
    // The normal points away from the viewer at the origin.
    EXPECT_GT(N.A * P[0].X + N.B * P[0].Y + N.C * P[0].Z, 0) << k;
  }
  EXPECT_EQ(degenerate, 3);
  EXPECT_EQ(points, 2);
  // The one with an area adds pixels that nothing else covers: drawn
  // without it, the window shows fewer of the octahedron's.
  const auto green = [] {
    int n = 0;
    for (const auto v : FrameBuffer) n += v / 64 == 2;
    return n;
  };
  const int withAll = green();
  int kept = 0;
  for (int k = 0; k < PolygonCount(NewPg); ++k) {
    const Vertex* P = NewPg[k].P;
    if (Determ(P[0].X, P[0].Y, 1, P[1].X, P[1].Y, 1, P[2].X, P[2].Y, 1) == 0 &&
        Determ(P[0].Y, P[0].Z, 1, P[1].Y, P[1].Z, 1, P[2].Y, P[2].Z, 1) == 0)
      continue;
    NewPg[kept++] = NewPg[k];
  }
  SetPolygonCount(NewPg, kept);
  BlankWindow();
  InitZBuffer();
  PolygonPass();
  EXPECT_LT(green(), withAll);
}

using PolygonPassDeathTest = PolygonPassTest;

// A polygon of as many corners as a record holds, round the window's centre,
// whose corners at 0, 90, 180 and 270 degrees alone lie just past the right,
// bottom, left and top sides: each cut adds a corner, and the window
// clipping would need 32 where a corner list holds 29.
TEST_F(PolygonPassDeathTest, APolygonTheWindowClippingWouldTakePastTheCornerListStops) {
  Fokus = 300;  // one eye unit is one pixel at depth 300
  for (int i = 0; i < kMaxCorners; ++i) {
    const double a = kFullTurn * i / kMaxCorners;
    NewPg[0].P[i] = {146 * std::cos(a), 93 * std::sin(a), 300, 127};
  }
  SetCornerCount(NewPg[0], kMaxCorners);
  SetSourceIndex(NewPg[0], 0);
  SetPolygonCount(NewPg, 1);
  EXPECT_EXIT(PolygonPass(), TableFullExit(),
              TableFullLine("the corner list is full: more than 29 corners to a polygon after "
                            "the clipping"));
}

}  // namespace
