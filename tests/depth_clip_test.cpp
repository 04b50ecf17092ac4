#include "clip/depth_clip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scene/angles.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "support.h"

namespace {

// With WtoE (and WtoL) the identity, world and eye coordinates coincide, so
// each test builds its polygons directly in eye space.
class DepthClip : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    for (auto* M : {&WtoE, &WtoL}) {
      std::memset(*M, 0, sizeof *M);
      (*M)[0][0] = (*M)[1][1] = (*M)[2][2] = 1;
    }
    SetPolygonCount(Poligon, 0);
    SetEdgeCount(Edge, 0);
  }
  static void Add(const std::vector<Vertex>& Corners) {
    const int k = static_cast<int>(PolygonCount(Poligon));
    for (std::size_t i = 0; i < Corners.size(); ++i) Poligon[k].P[i] = Corners[i];
    SetCornerCount(Poligon[k], static_cast<double>(Corners.size()));
    SetPolygonCount(Poligon, k + 1);
  }
  static int Kept() { return static_cast<int>(PolygonCount(NewPg)); }
  static void ExpectCorner(const Vertex& V, double X, double Y, double Z, int Color) {
    EXPECT_NEAR(V.X, X, 1e-12);
    EXPECT_NEAR(V.Y, Y, 1e-12);
    EXPECT_NEAR(V.Z, Z, 1e-12);
    EXPECT_EQ(V.Color, Color);
  }
};

TEST_F(DepthClip, OutcodesTreatTheLimitsAsInside) {
  const struct {
    double Z;
    int Code, CodeL;
  } cases[] = {{199.999, 1, 1}, {200, 0, 1}, {350, 0, 0},   {600, 0, 0},
               {600.001, 2, 0}, {900, 2, 0}, {900.5, 2, 2}, {-1, 1, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(FormCode2(c.Z), c.Code) << c.Z;
    EXPECT_EQ(FormCode2L(c.Z), c.CodeL) << c.Z;
  }
}

TEST_F(DepthClip, InterSMeasuresFromTheFirstEnd) {
  const Vertex r = InterS({0, 0, 100, 10}, {100, 50, 300, 31}, 0, 0, 1, 200);
  ExpectCorner(r, 50, 25, 200, 20);  // 10 + OkrSim(10.5): the half goes down
}

TEST_F(DepthClip, ATriangleCutByTheNearPlaneBecomesAQuadrilateral) {
  Add({{0, 0, 100, 0}, {100, 0, 300, 100}, {0, 100, 300, 200}});
  FormNewFigur();
  ASSERT_EQ(Kept(), 1);
  const Vertex* P = NewPg[0].P;
  ASSERT_EQ(CornerCount(NewPg[0]), 4);
  EXPECT_EQ(SourceIndex(NewPg[0]), 0);
  ExpectCorner(P[0], 0, 50, 200, 100);  // on the side from the third corner
  ExpectCorner(P[1], 50, 0, 200, 50);   // on the side from the second corner
  ExpectCorner(P[2], 100, 0, 300, 100);
  ExpectCorner(P[3], 0, 100, 300, 200);
}

TEST_F(DepthClip, UncutPolygonsComeOutTurnedByTwoPlaces) {
  Add({{-50, -50, 300, 1}, {50, -50, 300, 2}, {50, 50, 300, 3}, {-50, 50, 300, 4}});
  // Corners exactly on the two limits are inside and make no intersection.
  Add({{0, 0, 200, 5}, {100, 0, 300, 6}, {0, 100, 600, 7}});
  FormNewFigur();
  ASSERT_EQ(Kept(), 2);
  const int quad[] = {3, 4, 1, 2}, tri[] = {7, 5, 6};
  ASSERT_EQ(CornerCount(NewPg[0]), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(NewPg[0].P[i].Color, quad[i]);
  ASSERT_EQ(CornerCount(NewPg[1]), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(NewPg[1].P[i].Color, tri[i]);
  EXPECT_EQ(NewPg[1].P[0].Z, 600);
  EXPECT_EQ(NewPg[1].P[1].Z, 200);
}

TEST_F(DepthClip, DropsBackFacesAndPolygonsBeyondALimitAndKeepsSourceIndices) {
  Add({{0, 0, 300, 0}, {0, 100, 300, 0}, {100, 0, 300, 0}});    // 0: turned away
  Add({{0, 0, 100, 0}, {100, 0, 150, 0}, {0, 100, 199, 0}});    // 1: all too near
  Add({{0, 0, 700, 0}, {100, 0, 700, 0}, {0, 100, 601, 0}});    // 2: all too far
  Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {200, 0, 300, 0}});    // 3: collinear
  Add({{0, 0, 300, 0}, {1e-3, 0, 300, 0}, {0, 3e-9, 300, 0}});  // 4: det 9e-10
  Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 300, 0}});    // 5: kept
  Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 250, 0}});    // 6: kept
  FormNewFigur();
  ASSERT_EQ(Kept(), 2);
  EXPECT_EQ(SourceIndex(NewPg[0]), 5);
  EXPECT_EQ(SourceIndex(NewPg[1]), 6);
}

TEST_F(DepthClip, LightVariantUsesTheLightLimitsAndDropsFacesTurnedFromTheLight) {
  Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 300, 0}});  // too near for the light
  Add({{0, 0, 500, 0}, {0, 100, 500, 0}, {100, 0, 500, 0}});  // turned away
  Add({{0, 0, 500, 0}, {100, 0, 500, 0}, {0, 100, 950, 0}});  // cut by the far limit
  FormNewFigurL();
  ASSERT_EQ(Kept(), 1);
  EXPECT_EQ(SourceIndex(NewPg[0]), 2);
  EXPECT_EQ(CornerCount(NewPg[0]), 4);
  for (int i = 0; i < 4; ++i) EXPECT_LE(NewPg[0].P[i].Z, 900);
}

// A convex n-gon in a tilted plane whose corner at angle 0 alone is nearer
// than the near limit, so the clipping adds exactly one corner.
std::vector<Vertex> TiltedPolygon(int n) {
  std::vector<Vertex> v;
  for (int i = 0; i < n; ++i) {
    const double a = kFullTurn * i / n;
    const double x = 100 * std::cos(a), y = 100 * std::sin(a);
    v.push_back({x, y, 298.5 - x, 0});
  }
  const Vertex &a = v[0], &b = v[1], &c = v[2];
  if (!(Determ(a.X, a.Y, a.Z, b.X, b.Y, b.Z, c.X, c.Y, c.Z) > 1e-9))
    std::reverse(v.begin(), v.end());
  return v;
}

TEST_F(DepthClip, TablesFilledToTheirCapacityAreKeptWhole) {
  Add(TiltedPolygon(27));  // 28 corners after the cut: just fits
  for (int k = 1; k < kMaxPolygons; ++k) Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 300, 0}});
  for (int k = 0; k < kMaxEdges; ++k) Edge[k] = {{0, 0, 300, 0}, {1, 1, 300, 0}};
  SetEdgeCount(Edge, kMaxEdges);
  FormNewFigur();
  ASSERT_EQ(Kept(), kMaxPolygons);
  EXPECT_EQ(CornerCount(NewPg[0]), kMaxCorners);
  EXPECT_EQ(SourceIndex(NewPg[kMaxPolygons - 1]), kMaxPolygons - 1);
  EXPECT_EQ(EdgeCount(NewEdge), kMaxEdges);
}

// A figure that would fill a table past its capacity stops the program with
// one line naming the table, before anything is written past it.
using DepthClipDeathTest = DepthClip;

TEST_F(DepthClipDeathTest, AFigureThatOverflowsATableStopsTheProgram) {
  const struct {
    const char* What;
    void (*Build)();
    const char* Line;
  } cases[] = {
      {"29 corners after the cut", [] { Add(TiltedPolygon(28)); },
       "NewPg is full: more than 28 corners to a polygon after the clipping"},
      {"a polygon of 29 corners",
       [] {
         Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 300, 0}});
         SetCornerCount(Poligon[0], kMaxCorners + 1);
       },
       "Poligon is full: more than 28 corners to a polygon"},
      {"50 polygons",
       [] {
         for (int k = 0; k < kMaxPolygons; ++k)
           Add({{0, 0, 300, 0}, {100, 0, 300, 0}, {0, 100, 300, 0}});
         SetPolygonCount(Poligon, kMaxPolygons + 1);
       },
       "Poligon is full: more than 49 polygons"},
      {"30 edges",
       [] {
         for (int k = 0; k < kMaxEdges; ++k) Edge[k] = {{0, 0, 300, 0}, {1, 1, 300, 0}};
         SetEdgeCount(Edge, kMaxEdges + 1);
       },
       "Edge is full: more than 29 edges"},
  };
  for (const auto& c : cases) {
    SetUp();
    c.Build();
    EXPECT_EXIT(FormNewFigur(), TableFullExit(), TableFullLine(c.Line)) << c.What;
  }
}

TEST_F(DepthClip, EdgesAreClippedAgainstBothLimits) {
  Edge[0] = {{0, 0, 100, 0}, {0, 0, 700, 60}};  // crosses both
  Edge[1] = {{0, 0, 100, 0}, {10, 0, 150, 0}};  // both too near
  Edge[2] = {{5, 5, 300, 1}, {6, 6, 400, 2}};   // inside
  Edge[3] = {{0, 0, 650, 0}, {0, 0, 601, 0}};   // both too far
  SetEdgeCount(Edge, 4);
  FormNewFigur();
  ASSERT_EQ(EdgeCount(NewEdge), 2);
  EXPECT_EQ(NewEdge[0].P.Z, 200);
  EXPECT_EQ(NewEdge[0].Q.Z, 600);
  EXPECT_EQ(NewEdge[0].P.Color, 10);
  EXPECT_EQ(NewEdge[0].Q.Color, 50);
  EXPECT_EQ(NewEdge[1].P.X, 5);
  EXPECT_EQ(NewEdge[1].Q.Z, 400);
}

TEST_F(DepthClip, AViewWithEverythingBehindTheViewerKeepsNothing) {
  Add({{0, 0, -300, 0}, {100, 0, -300, 0}, {0, 100, -300, 0}});
  FormNewFigur();
  EXPECT_EQ(Kept(), 0);
}

}  // namespace
