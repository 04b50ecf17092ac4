// The counts that the fixed tables keep inside their own last element
// (records.h), read and written only here, so that which slot holds which
// count is said once. Each keeps the type of the field it lives in: the
// polygon records' counts are doubles, the others 16-bit integers.
#pragma once

#include <cstdint>

#include "scene/records.h"

// A polygon record: its corner count in P[29].X and, once the depth
// clipping has made it, the index of its source polygon in P[28].X.
inline double CornerCount(const Poligons& Pg) { return Pg.P[kCornerSlots - 1].X; }
inline void SetCornerCount(Poligons& Pg, double Corners) { Pg.P[kCornerSlots - 1].X = Corners; }
inline double SourceIndex(const Poligons& Pg) { return Pg.P[kMaxCorners].X; }
inline void SetSourceIndex(Poligons& Pg, double Source) { Pg.P[kMaxCorners].X = Source; }

// A table of polygons (Poligon, NewPg): the polygon count in [49].P[0].X.
inline double PolygonCount(const Poligons (&Pgs)[kPolygonSlots]) {
  return Pgs[kMaxPolygons].P[0].X;
}
inline void SetPolygonCount(Poligons (&Pgs)[kPolygonSlots], double Count) {
  Pgs[kMaxPolygons].P[0].X = Count;
}

// A table of edges (Edge, NewEdge): the edge count in [29].P.Color.
inline int EdgeCount(const Edges (&Es)[kEdgeSlots]) { return Es[kMaxEdges].P.Color; }
inline void SetEdgeCount(Edges (&Es)[kEdgeSlots], int Count) {
  Es[kMaxEdges].P.Color = static_cast<std::int16_t>(Count);
}

// A corner list of kListSlots Pixel: the corner count in [29].Color.
inline int ListCornerCount(const Pixel* List) { return List[kMaxListCorners].Color; }
inline void SetListCornerCount(Pixel* List, int Corners) {
  List[kMaxListCorners].Color = static_cast<std::int16_t>(Corners);
}

// The edge table TR: the first and last scan rows of its polygon in
// [29].Ymin and [29].Ymax.
inline int FirstScanRow(const Table (&Sides)[kTableSlots]) { return Sides[kMaxSides].Ymin; }
inline int LastScanRow(const Table (&Sides)[kTableSlots]) { return Sides[kMaxSides].Ymax; }
inline void SetFirstScanRow(Table (&Sides)[kTableSlots], int Row) {
  Sides[kMaxSides].Ymin = static_cast<std::int16_t>(Row);
}
inline void SetLastScanRow(Table (&Sides)[kTableSlots], int Row) {
  Sides[kMaxSides].Ymax = static_cast<std::int16_t>(Row);
}
