// Every polygon of the view, filled and shaded, into the image window.
#pragma once

#include <cstdint>

#include "raster/plane.h"

// The unit normal of a polygon's plane in eye coordinates (raster/plane.h), from corners 0,
// 1, 2, or, where those coincide or line up, from 0, k, k + 1 for the
// smallest k that spans an area. False when no such triple exists.
bool PolygonNormal(const struct Vertex* P, int Size, PlaneNormal& N);

// The eye-space point of a pixel (raster/plane.h), inverting the projection: Xst is the
// unrounded column, Y the row, H the depth code. A polygon's pixels give
// their integer row, the edge pass its unrounded one; the row's offset from
// the centre is taken in the row's own type.
EyePoint ReconstructEyePoint(double Xst, int Y, double H);
EyePoint ReconstructEyePoint(double Xst, double Y, double H);

// The plain per-pixel action: depth test, the eye-space point rebuilt,
// Intensity, SetPlot, depth write.
void DrawPixelPlain(int X, int Y, std::uint16_t Index, double H, double V, double Xst,
                    const PlaneNormal& N, int CntL);

// Draws one polygon whose edge table FormTR has just built: P[0..Size-1] its
// eye-space corners, N its plane, CntL its source index.
using PolygonDrawer = void (*)(const struct Vertex* P, int Size, const PlaneNormal& N, int CntL);

// The plain drawer: every pixel of ScanPolygon through DrawPixelPlain.
void DrawPolygonPlain(const struct Vertex* P, int Size, const PlaneNormal& N, int CntL);

// The pass's loop over the polygons of the view: the plane, the
// projection, the window clipping and the edge table of each, then Draw.
void PolygonPassWith(PolygonDrawer Draw);

// The polygon pass itself, every polygon drawn by DrawPolygonPlain. (The
// fast paths, fastpath/, draw with drawers of their own.)
void PolygonPass();
