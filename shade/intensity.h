// Shading of one point: the level of its colour dimmed by the distance from
// the eye, then raised towards 63 by the light unless the light buffer puts
// it in shadow.
#pragma once

#include <cmath>
#include <cstdint>

#include "scene/numeric.h"

inline constexpr int kEdgePoint = 254;  // Cnt of a point that belongs to an edge

// (Xe, Ye, Ze) the point in eye coordinates, Color its ramp * 64 + level,
// (A, B, C) the unit normal of its polygon, Cnt the polygon's source index
// or kEdgePoint. Returns the palette index to draw.
int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt);

// How Intensity shaded one point, for the inspector: every value it worked
// with, in the order it took them. The values of the shadow test are those
// of the point's cell whether or not the test consulted it (Consulted, InRange
// say whether it did); Stored is 0 where the cell lies off the buffer.
struct ShadingTrace {
  int Ramp = 0;            // the ramp's first index, ramp * 64
  int Level = 0;           // the colour value's level, before the dimming
  double EyeDistance = 0;  // from the eye
  int Dimmed = 0;          // the level dimmed by that distance
  bool LightOn = false;
  double Xl = 0, Yl = 0, Zl = 0;  // the point from the light
  double CellX = 0, CellY = 0;    // where it falls on the light buffer
  int Cx = 0, Cy = 0;             // the cell, rounded
  bool Consulted = false;         // the cell is one the test reads (1..298 both ways)
  bool InRange = false;           // Zl within the light's depth range
  double Code = 0;                // the point's light depth code, KLA / Zl - KLB
  std::uint16_t Threshold = 0;    // OkrSimU(Code + the tolerance): what the cell must reach
  std::uint16_t Stored = 0;       // the cell's code
  bool Shadow = false;
  double LightDistance = 0;
  double CosL = 0;  // the angle's cosine (1 for an edge point)
  double F = 0;     // the angle factor
  int Raise = 0;    // the levels the light added
  int Result = 0;   // the palette index: Ramp + Dimmed + Raise
};

// The same shading, telling how in Trace.
int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt,
              ShadingTrace& Trace);

// Intensity's dimming of Level by the distance from the eye De, the square
// root of SquaredDistance = Xe^2 + Ye^2 + Ze^2 (summed in that order). The
// fast paths' dimming table is built from it.
inline int DimmedLevel(int Level, double SquaredDistance) {
  const double De = std::sqrt(SquaredDistance);
  return OkrSim(Level * (100000 / (De * De + 100000)));
}
