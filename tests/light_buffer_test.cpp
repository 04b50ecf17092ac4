#include "shade/light_buffer.h"
#include "raster/light_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "clip/depth_clip.h"
#include "scene/figure.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "support.h"

namespace {

class LightBuffer : public Fresh {
 protected:
  // World and light coordinates coincide.
  void Identity() {
    std::memset(WtoL, 0, sizeof WtoL);
    WtoL[0][0] = WtoL[1][1] = WtoL[2][2] = 1;
  }
  void Add(std::initializer_list<Vertex> Corners) {
    const int k = static_cast<int>(PolygonCount(Poligon));
    int i = 0;
    for (const Vertex& v : Corners) Poligon[k].P[i++] = v;
    SetCornerCount(Poligon[k], i);
    SetPolygonCount(Poligon, k + 1);
  }
  static std::uint16_t Cell(int X, int Y) { return LBuffer[Y * kLightSize + X]; }
};

TEST_F(LightBuffer, AnEmptyFigureLeavesEveryCellClear) {
  std::fill(std::begin(LBuffer), std::end(LBuffer), 7);
  Identity();
  FormLBuffer();
  EXPECT_TRUE(std::all_of(std::begin(LBuffer), std::end(LBuffer), [](auto c) { return c == 0; }));
  EXPECT_NEAR(KLA, 37533681.81818182, 1e-7);
  EXPECT_NEAR(KLB, 41704.09090909091, 1e-10);
}

TEST_F(LightBuffer, TheNearerOfTwoSurfacesWinsWhicheverComesFirst) {
  Identity();
  // Two squares facing the light over the centre, at depths 500 and 400,
  // given in both orders.
  for (int order = 0; order < 2; ++order) {
    ResetAllState();
    Identity();
    const double z[2] = {order ? 400.0 : 500.0, order ? 500.0 : 400.0};
    for (const double d : z)
      Add({{-50, -50, d, 0}, {50, -50, d, 0}, {50, 50, d, 0}, {-50, 50, d, 0}});
    FormLBuffer();
    EXPECT_EQ(Cell(kLightCentre, kLightCentre), OkrSimU(KLA / 400 - KLB)) << order;
  }
}

TEST_F(LightBuffer, TheLimitsOfTheLightsRangeWriteTheExtremeCodes) {
  Identity();
  Add({{-50, -50, 350, 0}, {50, -50, 350, 0}, {50, 50, 350, 0}, {-50, 50, 350, 0}});
  FormLBuffer();
  EXPECT_EQ(Cell(kLightCentre, kLightCentre), 65535);
  ResetAllState();
  Identity();
  Add({{-50, -50, 900, 0}, {50, -50, 900, 0}, {50, 50, 900, 0}, {-50, 50, 900, 0}});
  FormLBuffer();
  EXPECT_EQ(Cell(kLightCentre, kLightCentre), 0);
}

TEST_F(LightBuffer, WritesRoundHalvesDownAndNeverLowerACell) {
  WriteLBuffer(5, 100.5);
  EXPECT_EQ(LBuffer[5], 100);
  WriteLBuffer(5, 99);
  EXPECT_EQ(LBuffer[5], 100);
  WriteLBuffer(89999, 70000);
  EXPECT_EQ(LBuffer[89999], 65535);
}

TEST_F(LightBuffer, FacesTurnedFromTheLightLeaveNoTrace) {
  FormPoligons();
  InitE();
  FormWtoL();
  FormLBuffer();
  std::set<int> sources;
  for (int k = 0; k < PolygonCount(NewPg); ++k)
    sources.insert(static_cast<int>(SourceIndex(NewPg[k])));
  // The cube's bottom and the pyramid's base face down, away from the light.
  EXPECT_EQ(sources.count(5), 0u);
  EXPECT_EQ(sources.count(17), 0u);
  EXPECT_EQ(sources.count(4), 1u);   // the cube's top
  EXPECT_EQ(sources.count(18), 1u);  // the floor
  // The floor is cut by all four sides of the light square (4 corners become
  // 8) and, drawn with all of the clipped corners, reaches each side.
  EXPECT_GT(Cell(kLightCentre, 0), 0);
  EXPECT_GT(Cell(kLightCentre, kLightLast), 0);
  EXPECT_GT(Cell(0, kLightCentre), 0);
  EXPECT_GT(Cell(kLightLast, kLightCentre), 0);
}

}  // namespace
