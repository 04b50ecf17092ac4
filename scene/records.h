// The five plain records every subsystem speaks in, and the capacities of the
// fixed tables built from them. "int" of the original design is 16 bits wide,
// so integer fields are stored as std::int16_t; arithmetic on them is done in
// wider types by the code that uses them.
#pragma once

#include <cstdint>

#include "pc/screen_size.h"

// A point in world, eye or light coordinates with its colour value.
struct Vertex {
  double X;
  double Y;
  double Z;
  std::int16_t Color;
};

// A projected point: integer column and row, depth code and colour value.
struct Pixel {
  std::int16_t X;
  std::int16_t Y;
  double H;
  std::int16_t Color;
};

// One polygon. Its last two corners hold the source polygon's index (in
// NewPg) and the corner count (table_counts.h), so a polygon has at most 28
// corners.
struct Poligons {
  Vertex P[30];
};

// One free-standing segment.
struct Edges {
  Vertex P;
  Vertex Q;
};

// One non-horizontal side of a projected polygon in the edge tables.
struct Table {
  double Xpr;
  double Vpr;
  double Hpr;
  double DX;
  double DV;
  double DH;
  std::int16_t Ymax;
  std::int16_t Ymin;
};

// Capacities. Counts live inside the last element of each array
// (table_counts.h), which is why every table holds one item fewer than it
// has elements.
inline constexpr int kPolygonSlots = 50;    // Poligon, NewPg
inline constexpr int kMaxPolygons = 49;     // element 49 holds only the count
inline constexpr int kCornerSlots = 30;     // Poligons::P
inline constexpr int kMaxCorners = 28;      // P[28] source index, P[29] count
inline constexpr int kListSlots = 30;       // a corner list of Pixel
inline constexpr int kMaxListCorners = 29;  // [29].Color holds the count
inline constexpr int kEdgeSlots = 30;       // Edge, NewEdge
inline constexpr int kMaxEdges = 29;        // [29].P.Color holds the count
inline constexpr int kTableSlots = 30;      // TR, TAR
inline constexpr int kMaxSides = 29;        // TR[29] holds the scan rows

// The light buffer, a square; the screen's size is that of mode 13h
// (pc/screen_size.h).
inline constexpr int kLightSize = 300;
inline constexpr int kLightCells = kLightSize * kLightSize;
inline constexpr int kLightLast = kLightSize - 1;  // 299, its last row and column
// The cell on which the light projection is centred, in both directions.
inline constexpr int kLightCentre = kLightSize / 2;  // 150
