// The one clipping algorithm of the program, which the depth clipping
// (eye or light space, against the near and far limits) and the window
// clipping (the image window, the light-buffer square) run bound by bound:
// Outside(P) tells whether a point lies beyond the bound, strictly, so that
// a point on it is inside, and Cross(In, Out) is where the side from an
// inside point to an outside one meets the bound, always measured from the
// inside end.
#pragma once

#include "scene/table_full.h"

// One pass of a polygon against one bound: the n corners of In into Out.
// The pass starts at the first inside corner and appends the end of each
// side, a side that enters through the bound its crossing first, so an
// uncut polygon comes out turned by one place. Returns the corners of the
// result, 0 when every corner lies outside. Out holds Capacity corners; a
// polygon that needs more stops the program naming Table.
template <class Point, class OutsideFn, class CrossFn>
int ClipPolygonPass(const Point* In, int n, Point* Out, int Capacity, const char* Table,
                    OutsideFn&& Outside, CrossFn&& Cross) {
  int Ind = 0;
  while (Outside(In[Ind])) {
    if (Ind == n - 1) return 0;
    ++Ind;
  }
  int NewInd = 0;
  const auto Append = [&](const Point& P) {
    if (NewInd == Capacity) TableFull(Table, Capacity, "corners to a polygon after the clipping");
    Out[NewInd++] = P;
  };
  for (int k = 0; k < n; ++k) {
    const int Next = Ind == n - 1 ? 0 : Ind + 1;
    const bool OutInd = Outside(In[Ind]), OutNext = Outside(In[Next]);
    if (!OutInd && !OutNext) {
      Append(In[Next]);
    } else if (!OutInd) {
      Append(Cross(In[Ind], In[Next]));
    } else if (!OutNext) {
      Append(Cross(In[Next], In[Ind]));
      Append(In[Next]);
    }
    Ind = Next;
  }
  return NewInd;
}

// One pass of the segment P-Q against one bound: false when both ends lie
// outside, else the end outside, if one is, moved onto the bound.
template <class Point, class OutsideFn, class CrossFn>
bool ClipSegmentPass(Point& P, Point& Q, OutsideFn&& Outside, CrossFn&& Cross) {
  const bool OutP = Outside(P), OutQ = Outside(Q);
  if (OutP && OutQ) return false;
  if (OutQ)
    Q = Cross(P, Q);
  else if (OutP)
    P = Cross(Q, P);
  return true;
}
