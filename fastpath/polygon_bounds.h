#pragma once

#include "raster/polygon_pass.h"
#include "scene/records.h"

// Lower bounds, for the checked shading, of the light depth Zl and the
// squared distance to the light Dl^2 over the pixels of a polygon. The
// light depth is affine on the polygon's plane, so its corners bound it; the
// squared distance is least at the foot of the light on the plane if that
// lies inside the polygon, else on an outline side. The pixels reach a
// little beyond the outline, hence a margin (and the checked shading
// verifies the bounds on the pixels).
struct LowerBounds {
  double Zl, DlSquared;
};

LowerBounds PolygonLowerBounds(const Vertex* P, int Size, const PlaneNormal& N);
