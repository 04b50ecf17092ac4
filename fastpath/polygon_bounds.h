#pragma once

#include "raster/polygon_pass.h"
#include "scene/records.h"

// Lower bounds, for the checked path, of the light depth and the squared
// distance to the light over the pixels of a polygon. The light depth is
// affine on the polygon's plane, so its corners bound it; the squared
// distance is least at the foot of the light on the plane if that lies
// inside the polygon, else on an outline side. The pixels reach a little
// beyond the outline, hence the room (the checked path verifies them).
struct LowerBounds {
  double Zl, Sum;
};

LowerBounds PolygonLowerBounds(const Vertex* P, int Size, const PlaneNormal& N);
