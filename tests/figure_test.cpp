#include "scene/figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "scene/angles.h"
#include "scene/figure_names.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "support.h"

namespace {

// Room for rounding: half of kPi is not exactly a right angle as a double, so its cosine is about
// 6e-17 instead of 0.
constexpr double kTiny = 1e-13;

TEST(Rotate, QuarterTurnsFollowTheRightHandRule) {
  struct Case {
    Vertex In;
    int Axis;
    Vertex Out;
  } const cases[] = {
      {{1, 0, 0, 7}, 3, {0, 1, 0, 7}},
      {{0, 1, 0, 7}, 1, {0, 0, 1, 7}},
      {{0, 0, 1, 7}, 2, {1, 0, 0, 7}},
      {{0, 1, 0, 7}, 3, {-1, 0, 0, 7}},
  };
  // On unit vectors the error is that cosine itself, so 1e-16 is enough. Axes 1, 2 and 3 are X, Y
  // and Z; the fourth case fixes the sign, as Y goes to -X about Z.
  for (const auto& c : cases) {
    const Vertex r = Rotate(c.In, c.Axis, kPi / 2);
    EXPECT_NEAR(r.X, c.Out.X, 1e-16);
    EXPECT_NEAR(r.Y, c.Out.Y, 1e-16);
    EXPECT_NEAR(r.Z, c.Out.Z, 1e-16);
    EXPECT_EQ(r.Color, 7);
  }
}

TEST(Rotate, UsesTheOldCoordinatesForEveryNewOne) {
  // A quarter turn about Z of (1, 2, 3): a rotation that reused the new X
  // for Y would give Y = 1 - 2 * ... instead of 1.
  const Vertex r = Rotate({1, 2, 3, 0}, 3, kPi / 2);
  EXPECT_NEAR(r.X, -2, kTiny);
  EXPECT_NEAR(r.Y, 1, kTiny);
  EXPECT_EQ(r.Z, 3);
}

TEST(Rotate, OtherAxesLeaveTheVertex) {
  // A turn of one radian about X, Y or Z would change two coordinates of this vertex, so an axis
  // number wrongly accepted would show.
  for (const int Axis : {0, 4, -1}) {
    const Vertex r = Rotate({1, 2, 3, 9}, Axis, 1.0);
    EXPECT_EQ(r.X, 1);
    EXPECT_EQ(r.Y, 2);
    EXPECT_EQ(r.Z, 3);
    EXPECT_EQ(r.Color, 9);
  }
}

TEST(Transport, MovesAndKeepsColour) {
  const Vertex g{1.5, -2, 3, 42};
  const Vertex same = Transport(g, 0, 0, 0);
  EXPECT_EQ(same.X, 1.5);
  EXPECT_EQ(same.Y, -2);
  EXPECT_EQ(same.Z, 3);
  const Vertex moved = Transport(g, -70, 100, 0.5);
  EXPECT_EQ(moved.X, -68.5);
  EXPECT_EQ(moved.Y, 98);
  EXPECT_EQ(moved.Z, 3.5);
  EXPECT_EQ(moved.Color, 42);
}

class FigureTest : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    FormPoligons();
    FormEdges();
  }
};

TEST_F(FigureTest, CornerTableColoursAndCounts) {
  struct Row {
    int Color;
    int Corners;
    double P[4][3];
  };
  const Row table[19] = {
      {105, 4, {{50, -50, -50}, {50, 50, -50}, {50, 50, 50}, {50, -50, 50}}},
      {105, 4, {{50, 50, -50}, {-50, 50, -50}, {-50, 50, 50}, {50, 50, 50}}},
      {105, 4, {{-50, 50, -50}, {-50, -50, -50}, {-50, -50, 50}, {-50, 50, 50}}},
      {105, 4, {{-50, -50, -50}, {50, -50, -50}, {50, -50, 50}, {-50, -50, 50}}},
      {105, 4, {{50, 50, 50}, {-50, 50, 50}, {-50, -50, 50}, {50, -50, 50}}},
      {105, 4, {{50, -50, -50}, {-50, -50, -50}, {-50, 50, -50}, {50, 50, -50}}},
      {145, 3, {{0, 0, -70}, {0, 70, 0}, {70, 0, 0}}},
      {145, 3, {{0, 0, -70}, {-70, 0, 0}, {0, 70, 0}}},
      {145, 3, {{0, 0, -70}, {0, -70, 0}, {-70, 0, 0}}},
      {145, 3, {{0, 0, -70}, {70, 0, 0}, {0, -70, 0}}},
      {145, 3, {{70, 0, 0}, {0, 70, 0}, {0, 0, 70}}},
      {145, 3, {{0, 70, 0}, {-70, 0, 0}, {0, 0, 70}}},
      {145, 3, {{-70, 0, 0}, {0, -70, 0}, {0, 0, 70}}},
      {145, 3, {{0, -70, 0}, {70, 0, 0}, {0, 0, 70}}},
      {235, 3, {{-70, 100, 85}, {-10, 100, 0}, {-100, 152, 0}}},
      {235, 3, {{-70, 100, 85}, {-100, 152, 0}, {-100, 48, 0}}},
      {235, 3, {{-70, 100, 85}, {-100, 48, 0}, {-10, 100, 0}}},
      {235, 3, {{-10, 100, 0}, {-100, 48, 0}, {-100, 152, 0}}},
      {63, 4, {{150, 250, -50}, {-250, 250, -50}, {-250, -200, -50}, {150, -200, -50}}},
  };
  EXPECT_EQ(PolygonCount(Poligon), 19);
  EXPECT_EQ(EdgeCount(Edge), 0);
  for (int k = 0; k < 19; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(CornerCount(Poligon[k]), table[k].Corners);
    EXPECT_EQ(SourceIndex(Poligon[k]), 0);
    for (int i = 0; i < table[k].Corners; ++i) {
      EXPECT_NEAR(Poligon[k].P[i].X, table[k].P[i][0], kTiny);
      EXPECT_NEAR(Poligon[k].P[i].Y, table[k].P[i][1], kTiny);
      EXPECT_NEAR(Poligon[k].P[i].Z, table[k].P[i][2], kTiny);
      EXPECT_EQ(Poligon[k].P[i].Color, table[k].Color);
    }
  }
}

TEST_F(FigureTest, EveryFaceTurnsItsCornersCounterClockwiseFromOutside) {
  // Centres of the solids; the floor faces up.
  const double cube[3] = {0, 0, 0}, pyramid[3] = {-70, 100, 85.0 / 4};
  for (int k = 0; k < 19; ++k) {
    SCOPED_TRACE(k);
    const Vertex* P = Poligon[k].P;
    const double ux = P[1].X - P[0].X, uy = P[1].Y - P[0].Y, uz = P[1].Z - P[0].Z;
    const double vx = P[2].X - P[0].X, vy = P[2].Y - P[0].Y, vz = P[2].Z - P[0].Z;
    // The cross product of the two edges leaving corner 0. For face 0 they are (0, 100, 0) and (0,
    // 100, 100), which give (10000, 0, 0); its dot product with (50, -50, -50) is 500000, so it
    // points outwards.
    const double n[3] = {uy * vz - uz * vy, uz * vx - ux * vz, ux * vy - uy * vx};
    // The octahedron shares the cube's centre; the pyramid's is the mean of its four corners.
    const double* c = k >= 14 && k <= 17 ? pyramid : cube;
    const double out[3] = {P[0].X - c[0], P[0].Y - c[1], P[0].Z - c[2]};
    // The floor encloses nothing, so only its upward side is checked.
    if (k == 18) {
      EXPECT_GT(n[2], 0);
    } else {
      EXPECT_GT(n[0] * out[0] + n[1] * out[1] + n[2] * out[2], 0);
    }
    if (k < 6) {
      EXPECT_NEAR(std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]), 10000, 1e-9);
    }
    if (k >= 6 && k < 14) {
      for (const double x : n) EXPECT_NEAR(std::abs(x), 4900, 1e-9);
    }
  }
}

}  // namespace

namespace {

// The outward normal of a polygon of the figure, unit length: the plane of
// its first three corners, turned away from the middle of its solid (the
// floor has no solid: up).
struct Direction {
  double X, Y, Z;
};
Direction Outward(int Source) {
  const Vertex* P = Poligon[Source].P;
  const double UX = P[1].X - P[0].X, UY = P[1].Y - P[0].Y, UZ = P[1].Z - P[0].Z;
  const double VX = P[2].X - P[0].X, VY = P[2].Y - P[0].Y, VZ = P[2].Z - P[0].Z;
  Direction N{UY * VZ - UZ * VY, UZ * VX - UX * VZ, UX * VY - UY * VX};
  double MX = 0, MY = 0, MZ = 0, FX = 0, FY = 0, FZ = 0;
  int Count = 0, Own = 0;
  for (int k = 0; k < 19; ++k) {
    if (std::string(FacingOf(k).Solid) != FacingOf(Source).Solid) continue;
    for (int i = 0; i < static_cast<int>(CornerCount(Poligon[k])); ++i, ++Count)
      MX += Poligon[k].P[i].X, MY += Poligon[k].P[i].Y, MZ += Poligon[k].P[i].Z;
  }
  for (int i = 0; i < static_cast<int>(CornerCount(Poligon[Source])); ++i, ++Own)
    FX += P[i].X, FY += P[i].Y, FZ += P[i].Z;
  double OX = FX / Own - MX / Count, OY = FY / Own - MY / Count, OZ = FZ / Own - MZ / Count;
  if (std::string(FacingOf(Source).Solid) == "floor") OX = 0, OY = 0, OZ = 1;
  if (N.X * OX + N.Y * OY + N.Z * OZ < 0) N = {-N.X, -N.Y, -N.Z};
  const double L = std::sqrt(N.X * N.X + N.Y * N.Y + N.Z * N.Z);
  return {N.X / L, N.Y / L, N.Z / L};
}

double Cosine(const Direction& N, const PolygonFacing& F) {
  const double L = std::sqrt(F.X * F.X + F.Y * F.Y + F.Z * F.Z);
  return (N.X * F.X + N.Y * F.Y + N.Z * F.Z) / L;
}

TEST(FigureNames, EachPolygonIsNamedForTheWayItFaces) {
  ResetAllState();
  FormPoligons();
  ASSERT_EQ(PolygonCount(Poligon), 19);
  for (int Source = 0; Source < 19; ++Source) {
    const Direction N = Outward(Source);
    const PolygonFacing& F = FacingOf(Source);
    EXPECT_GT(Cosine(N, F), 0.9) << F.Name << " faces (" << N.X << ", " << N.Y << ", " << N.Z
                                 << ")";
    // No other polygon's name of its solid fits it better.
    for (int Other = 0; Other < 19; ++Other) {
      if (Other == Source || std::string(FacingOf(Other).Solid) != F.Solid) continue;
      EXPECT_LT(Cosine(N, FacingOf(Other)), Cosine(N, F))
          << F.Name << " vs " << FacingOf(Other).Name;
    }
    EXPECT_STREQ(PolygonName(Source), F.Name);
  }
  EXPECT_STREQ(PolygonName(19), "a polygon not of the figure");
  EXPECT_STREQ(PolygonName(-1), "a polygon not of the figure");
  ResetAllState();
}

}  // namespace
