#include "scene/figure.h"

#include <cmath>

#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/trig.h"

Vertex InitVertex(double X, double Y, double Z, int Color) {
  return Vertex{X, Y, Z, static_cast<std::int16_t>(Color)};
}

Vertex Transport(Vertex G, double DX, double DY, double DZ) {
  G.X += DX;
  G.Y += DY;
  G.Z += DZ;
  return G;
}

Vertex Rotate(Vertex V, int Axis, double Angle) {
  const double c = Cos(Angle);
  const double s = Sin(Angle);
  // The old coordinates are copied first, since the second assignment in each case needs the value
  // the first one overwrites. An Axis outside 1 to 3 returns V unchanged.
  const double X = V.X, Y = V.Y, Z = V.Z;
  switch (Axis) {
    case 1:
      V.Y = Y * c - Z * s;
      V.Z = Y * s + Z * c;
      break;
    case 2:
      V.X = X * c + Z * s;
      V.Z = -X * s + Z * c;
      break;
    case 3:
      V.X = X * c - Y * s;
      V.Y = X * s + Y * c;
      break;
    default: break;
  }
  return V;
}

namespace {

constexpr int kCubeColor = 105;
constexpr int kOctahedronColor = 145;
constexpr int kPyramidColor = 235;
constexpr int kFloorColor = 63;

// Each cube face: a start corner turned three times by a quarter turn.
void FormCube() {
  struct Face {
    double X, Y, Z;
    int Ind;
    double Coef;
  };
  static constexpr Face kFaces[6] = {
      {50, -50, -50, 1, 0.5},   {50, 50, -50, 2, 0.5}, {-50, 50, -50, 1, -0.5},
      {-50, -50, -50, 2, -0.5}, {50, 50, 50, 3, 0.5},  {50, -50, -50, 3, -0.5},
  };
  for (int k = 0; k < 6; ++k) {
    const Face& f = kFaces[k];
    Vertex V = InitVertex(f.X, f.Y, f.Z, kCubeColor);
    Poligon[k].P[0] = V;
    for (int i = 1; i <= 3; ++i) {
      V = Rotate(V, f.Ind, f.Coef * kPi);
      Poligon[k].P[i] = V;
    }
    SetCornerCount(Poligon[k], 4);
  }
}

// Four lower and four upper triangles; swapping the first and last corner
// between the two halves keeps both counter-clockwise from outside.
void FormOctahedron() {
  int k = 6;
  for (int Ind = -1; Ind <= 1; Ind += 2) {
    Poligons& First = Poligon[k];
    First.P[1 - Ind] = InitVertex(70, 0, 0, kOctahedronColor);
    First.P[1] = InitVertex(0, 70, 0, kOctahedronColor);
    First.P[1 + Ind] = InitVertex(0, 0, 70.0 * Ind, kOctahedronColor);
    SetCornerCount(First, 3);
    for (int t = 1; t <= 3; ++t, ++k) {
      for (int i = 0; i < 3; ++i) Poligon[k + 1].P[i] = Rotate(Poligon[k].P[i], 3, kPi / 2);
      SetCornerCount(Poligon[k + 1], 3);
    }
    ++k;
  }
}

void FormPyramid() {
  const Vertex Apex = InitVertex(0, 0, 85, kPyramidColor);
  const Vertex A = InitVertex(60, 0, 0, kPyramidColor);
  const Vertex B = InitVertex(-30, 52, 0, kPyramidColor);
  const Vertex C = InitVertex(-30, -52, 0, kPyramidColor);
  const Vertex kFaces[4][3] = {{Apex, A, B}, {Apex, B, C}, {Apex, C, A}, {A, C, B}};
  for (int f = 0; f < 4; ++f) {
    for (int i = 0; i < 3; ++i) Poligon[14 + f].P[i] = Transport(kFaces[f][i], -70, 100, 0);
    SetCornerCount(Poligon[14 + f], 3);
  }
}

void FormFloor() {
  Poligons& Floor = Poligon[18];
  Floor.P[0] = InitVertex(150, 250, -50, kFloorColor);
  Floor.P[1] = InitVertex(-250, 250, -50, kFloorColor);
  Floor.P[2] = InitVertex(-250, -200, -50, kFloorColor);
  Floor.P[3] = InitVertex(150, -200, -50, kFloorColor);
  SetCornerCount(Floor, 4);
}

}  // namespace

void FormPoligons() {
  FormCube();
  FormOctahedron();
  FormPyramid();
  FormFloor();
  SetPolygonCount(Poligon, 19);
}

void FormEdges() { SetEdgeCount(Edge, 0); }
