// The fixed figure: a cube pierced by an octahedron, a pyramid beside them
// and a floor under all three, built once from a few corners.
#pragma once

#include "scene/angles.h"
#include "scene/records.h"

Vertex InitVertex(double X, double Y, double Z, int Color);
Vertex Transport(Vertex G, double DX, double DY, double DZ);
// Turns V about axis 1 (X), 2 (Y) or 3 (Z) by Angle radians, right-handed;
// any other axis leaves V as it is.
Vertex Rotate(Vertex V, int Axis, double Angle);

// Fills Poligon[0..18] and its count.
void FormPoligons();
// The figure has no free-standing edges: the edge count becomes 0.
void FormEdges();
