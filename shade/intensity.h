// Shading of one point: the level of its colour dimmed by the distance from
// the eye, then raised towards 63 by the light unless the light buffer puts
// it in shadow.
#pragma once

inline constexpr int kEdgePoint = 254;  // Cnt of a point that belongs to an edge

// (Xe, Ye, Ze) the point in eye coordinates, Color its ramp * 64 + level,
// (A, B, C) the unit normal of its polygon, Cnt the polygon's source index
// or kEdgePoint. Returns the palette index to draw.
int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt);
