// The figure in eye (or light) coordinates: back faces dropped, the rest
// clipped against the near and far depth limits.
#pragma once

#include "scene/records.h"

// The current view's polygons and edges, with their counts and each
// polygon's corner count and source index inside (table_counts.h).
extern Poligons NewPg[kPolygonSlots];
extern Edges NewEdge[kEdgeSlots];

// Depth outcodes: 1 nearer than the near limit, 2 beyond the far one, 0
// inside (a point on a limit is inside).
int FormCode2(double Z);
int FormCode2L(double Z);

// Where the segment V1-V2 meets the plane A x + B y + C z = D, measured from
// V1, with the colour interpolated.
Vertex InterS(Vertex V1, Vertex V2, double A, double B, double C, double D);

// Eye space, every view: NewPg and NewEdge. A figure that fills a table
// (more polygons or edges than Poligon or Edge holds, a polygon of more
// corners than a record holds, before or after the clipping) stops the
// program (scene/table_full.h).
void FormNewFigur();
// Light space, once: NewPg only.
void FormNewFigurL();

void ResetClipState();
