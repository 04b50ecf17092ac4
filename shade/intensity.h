// Shading of one point: the level of its colour dimmed by the distance from
// the eye, then raised towards 63 by the light unless the light buffer puts
// it in shadow.
#pragma once

#include <cmath>

#include "scene/numeric.h"

inline constexpr int kEdgePoint = 254;  // Cnt of a point that belongs to an edge

// (Xe, Ye, Ze) the point in eye coordinates, Color its ramp * 64 + level,
// (A, B, C) the unit normal of its polygon, Cnt the polygon's source index
// or kEdgePoint. Returns the palette index to draw.
int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt);

// Intensity's dimming of Level by the distance from the eye De, the square
// root of SquaredDistance = Xe^2 + Ye^2 + Ze^2 (summed in that order). The
// fast paths' dimming table is built from it.
inline int DimmedLevel(int Level, double SquaredDistance) {
  const double De = std::sqrt(SquaredDistance);
  return OkrSim(Level * (100000 / (De * De + 100000)));
}
