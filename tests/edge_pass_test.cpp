#include "raster/edge_pass.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/inspect.h"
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

// Watched, the pass draws the plain pass's pixels and depths and tells every
// point as the plain code treated it, in drawing order.
TEST_F(EdgePassTest, WatchedItDrawsAsThePlainPassAndTellsEachPoint) {
  // A row from (130, 90) to (190, 90), then a column from (160, 80) to
  // (160, 120) across it at the same depth: the crossing is written twice.
  Edges({{{-30, 10, 300, 127}, {30, 10, 300, 127}}, {{0, 20, 300, 200}, {0, -20, 300, 200}}});
  EdgePass();
  const std::vector<std::uint8_t> Frame(FrameBuffer, FrameBuffer + kScreenPixels);
  const std::vector<std::uint16_t> Depth(ZBuffer, ZBuffer + kScreenPixels);
  std::fill(FrameBuffer, FrameBuffer + kScreenPixels, std::uint8_t{0});
  InitZBuffer();

  struct Told {
    std::vector<PixelVisit> Visits;
    int Done = -1;
  } T;
  DrawWatch W;
  W.All = true;
  W.Context = &T;
  W.Visit = [](const PixelVisit& V, void* C) { static_cast<Told*>(C)->Visits.push_back(V); };
  W.StepDone = [](int Step, void* C) { static_cast<Told*>(C)->Done = Step; };
  EdgePassWatched(W, 7);
  EXPECT_EQ(std::vector<std::uint8_t>(FrameBuffer, FrameBuffer + kScreenPixels), Frame);
  EXPECT_EQ(std::vector<std::uint16_t>(ZBuffer, ZBuffer + kScreenPixels), Depth);
  EXPECT_EQ(T.Done, 7);

  ASSERT_EQ(T.Visits.size(), 61u + 41u);
  std::vector<PixelState> Replay(kScreenPixels);
  for (std::size_t k = 0; k < T.Visits.size(); ++k) {
    const PixelVisit& V = T.Visits[k];
    SCOPED_TRACE(k);
    const bool Row = k < 61;
    const int Step = Row ? static_cast<int>(k) : static_cast<int>(k) - 61;
    EXPECT_EQ(V.Step, 7);
    EXPECT_EQ(V.Source, -1);
    EXPECT_EQ(V.Edge, Row ? 0 : 1);
    EXPECT_EQ(V.EdgeStep, Step);
    EXPECT_EQ(V.X, Row ? 130 + Step : 160);
    EXPECT_EQ(V.Y, Row ? 90 : 80 + Step);
    EXPECT_EQ(V.Index, V.Y * kScreenWidth + V.X);
    EXPECT_EQ(V.Xst, V.X);
    EXPECT_EQ(V.Yst, V.Y);
    EXPECT_EQ(V.First, V.X);
    EXPECT_EQ(V.Last, V.X);
    EXPECT_EQ(V.Test.Pass, V.Written);
    ASSERT_TRUE(V.Written);  // nothing nearer lies in the way
    EXPECT_EQ(V.ColourValue, Row ? 127 : 200);
    EXPECT_EQ(V.Normal.A, 1);
    EXPECT_EQ(V.Normal.B, 0);
    EXPECT_EQ(V.Normal.C, 0);
    EXPECT_EQ(V.Shade.Result, V.Colour);
    EXPECT_EQ(V.DepthBefore, Replay[V.Index].Depth);
    EXPECT_EQ(V.DepthAfter, OkrSimU(KA / 300 - KB));
    ApplyVisit(Replay[V.Index], V);
  }
  // The crossing's second visit found the first's code in its cell.
  EXPECT_EQ(T.Visits[61 + 10].DepthBefore, OkrSimU(KA / 300 - KB));
  for (int i = 0; i < kScreenPixels; ++i) {
    ASSERT_EQ(Replay[i].Colour, Frame[i]) << i;
    ASSERT_EQ(Replay[i].Depth, Depth[i]) << i;
  }
}

}  // namespace
