// Names a reader understands for the figure's polygons (scene/figure.cpp
// builds them): what each is and which way it faces, in the figure's own
// axes, +Z up.
#pragma once

// The world direction a polygon is named for: the way its outside faces
// (for the pyramid's sides, the way they lean out), and the solid it
// belongs to.
struct PolygonFacing {
  const char* Name;   // "the cube's face toward +X"
  const char* Solid;  // "cube", "octahedron", "pyramid", "floor"
  double X, Y, Z;
};

// The polygon of the figure with index Source (0..18), or a name that
// says it is none of them.
const PolygonFacing& FacingOf(int Source);
const char* PolygonName(int Source);
