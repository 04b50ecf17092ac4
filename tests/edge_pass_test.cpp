#include "raster/edge_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "clip/depth_clip.h"
#include "pc/vga.h"
#include "raster/polygon_pass.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "support.h"

namespace {

// Edges are given in eye space straight into NewEdge; a point at depth 300
// projects with Fokus 145 to column 160 + X * 145 / 300.
class EdgePassTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    FormKAKB();
    Light = 0;
    Fokus = 300;  // one eye unit is one pixel at depth 300
  }
  static void Edges(std::initializer_list<::Edges> List) {
    int i = 0;
    for (const auto& e : List) NewEdge[i++] = e;
    SetEdgeCount(NewEdge, i);
  }
  static std::vector<std::pair<int, int>> Plotted() {
    std::vector<std::pair<int, int>> out;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        if (FrameBuffer[y * kScreenWidth + x]) out.push_back({x, y});
    return out;
  }
};

TEST_F(EdgePassTest, TheFiguresEmptyListDrawsNothing) {
  StartUp();
  DrawView();
  std::vector<std::uint8_t> frame(FrameBuffer, FrameBuffer + kScreenPixels);
  std::vector<std::uint16_t> depth(ZBuffer, ZBuffer + kScreenPixels);
  EXPECT_EQ(EdgeCount(NewEdge), 0);
  EdgePass();
  EXPECT_EQ(std::vector<std::uint8_t>(FrameBuffer, FrameBuffer + kScreenPixels), frame);
  EXPECT_EQ(std::vector<std::uint16_t>(ZBuffer, ZBuffer + kScreenPixels), depth);
}

TEST_F(EdgePassTest, StepsRoundHalvesDown) {
  // (20, 10) to (22, 11): the middle row 10.5 rounds down.
  Edges({{{-140, 90, 300, 127}, {-138, 89, 300, 127}}});
  EdgePass();
  EXPECT_EQ(Plotted(), (std::vector<std::pair<int, int>>{{20, 10}, {21, 10}, {22, 11}}));
}

TEST_F(EdgePassTest, AnEdgeOfOnePointIsOnePixelWithItsOwnDepth) {
  Edges({{{0, 0, 300, 127}, {0, 0, 300, 127}}});
  EdgePass();
  EXPECT_EQ(Plotted(), (std::vector<std::pair<int, int>>{{kScreenCentreX, kScreenCentreY}}));
  EXPECT_EQ(ZBuffer[kCentreCell], OkrSimU(KA / 300 - KB));
  EXPECT_EQ(FrameBuffer[kCentreCell], 64 + 33);
}

TEST_F(EdgePassTest, AnEdgeOutsideTheWindowIsRejected) {
  Edges({{{200, 0, 300, 127}, {250, 10, 300, 127}}});
  EdgePass();
  EXPECT_TRUE(Plotted().empty());
  for (const auto z : ZBuffer) ASSERT_EQ(z, 0);
}

TEST_F(EdgePassTest, AlongAPolygonsOutlineItDrawsWithoutLoweringAnyCell) {
  // A square at depth 300, then an edge along its top side at the same depth.
  NewPg[0].P[0] = {-30, 30, 300, 127};
  NewPg[0].P[1] = {30, 30, 300, 127};
  NewPg[0].P[2] = {30, -30, 300, 127};
  NewPg[0].P[3] = {-30, -30, 300, 127};
  SetCornerCount(NewPg[0], 4);
  SetPolygonCount(NewPg, 1);
  PolygonPass();
  std::vector<std::uint16_t> before(ZBuffer, ZBuffer + kScreenPixels);
  Edges({{{-30, 30, 300, 255}, {30, 30, 300, 255}}});
  EdgePass();
  int blue = 0;
  for (int x = 130; x <= 190; ++x) blue += FrameBuffer[70 * kScreenWidth + x] / 64 == 3;
  EXPECT_EQ(blue, 61);  // drawn: the cells above the outline are empty
  for (int i = 0; i < kScreenPixels; ++i) ASSERT_GE(ZBuffer[i], before[i]) << i;
  // The same edge across the middle of the square has no farther neighbour.
  Edges({{{-20, 0, 300, 255}, {20, 0, 300, 255}}});
  EdgePass();
  EXPECT_EQ(FrameBuffer[kCentreCell] / 64, 1);
}

}  // namespace
