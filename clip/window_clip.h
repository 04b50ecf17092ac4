// Clipping of projected polygons and segments against the image window
// (screen) or the 300x300 light-buffer square.
#pragma once

#include "scene/records.h"

// Outcode bits, numbered like the sides (Quadrant 0..3): 1 right, 2 bottom,
// 4 left, 8 top. A point on a bound is inside.
int FormCode(int X, int Y);
int FormCodeL(int X, int Y);

// The point where P1-P2 crosses side Quadrant, computed from the outside end
// P2; P1 (inside) supplies only the slopes.
Pixel InterCept(Pixel P1, Pixel P2, int Quadrant);
Pixel InterCeptL(Pixel P1, Pixel P2, int Quadrant);

// Clip the Size corners of Vertex1 in place; the count ends in the list's
// last element (ListCornerCount). False when the polygon lies wholly beyond
// a side or has no corners; a list that cannot hold the corners, before or
// after the clipping, stops the program (scene/table_full.h).
bool ClipPolygon(Pixel (&Vertex1)[kListSlots], int Size);
bool ClipPolygonL(Pixel (&Vertex1)[kListSlots], int Size);

// Clip a segment in place; false when nothing of it is left.
bool ClipSegment(Pixel& P, Pixel& Q);
