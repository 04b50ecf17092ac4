// What must hold after any view, whatever keys or geometry led to it. The
// fuzz targets abort on the first broken rule; the soak and extreme-view
// tests expect every check to come back empty. Each check returns "" when
// all is well, or one line naming the first thing found wrong.
#pragma once

#include <string>
#include <utility>

#include "app/program.h"
#include "clip/depth_clip.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/records.h"
#include "scene/state.h"
#include "scene/table_counts.h"

namespace invariants {

inline bool InWindow(int X, int Y) {
  return X >= ICXmin && X <= ICXmax && Y >= ICYmin && Y <= ICYmax;
}

inline bool OnFrame(int X, int Y) {
  const int x0 = ICXmin - 1, y0 = ICYmin - 1, x1 = ICXmax + 1, y1 = ICYmax + 1;
  const bool Row = (Y == y0 || Y == y1) && X >= x0 && X <= x1;
  const bool Col = (X == x0 || X == x1) && Y >= y0 && Y <= y1;
  return Row || Col;
}

// Outside the image window the screen holds the frame (kFrameColor) and index 0
// everywhere else, exactly as start-up left it, and the depth buffer holds
// 0: nothing of any view may land there.
inline std::string OutsideWindowFault() {
  const auto Fault = [](int X, int Y) -> std::string {
    const int Cell = Y * kScreenWidth + X;
    const int Want = OnFrame(X, Y) ? kFrameColor : 0;
    if (FrameBuffer[Cell] != Want)
      return "pixel (" + std::to_string(X) + ", " + std::to_string(Y) + ") outside the window is " +
             std::to_string(FrameBuffer[Cell]) + ", not " + std::to_string(Want);
    if (ZBuffer[Cell] != 0)
      return "depth cell (" + std::to_string(X) + ", " + std::to_string(Y) +
             ") outside the window is " + std::to_string(ZBuffer[Cell]);
    return "";
  };
  // Only the cells outside, a row at a time: the fuzz targets look often.
  for (int Y = 0; Y < kScreenHeight; ++Y) {
    const bool Across = Y < ICYmin || Y > ICYmax;
    for (const auto& [From, To] : {std::pair{0, Across ? kScreenWidth : ICXmin + 0},
                                   std::pair{Across ? kScreenWidth : ICXmax + 1, kScreenWidth}})
      for (int X = From; X < To; ++X)
        if (std::string F = Fault(X, Y); !F.empty()) return F;
  }
  return "";
}

// NewPg (and, for the screen view, NewEdge) as the depth clipping must
// leave them: counts within capacity, every polygon with 3 to 28 corners and
// a valid source index, every corner and edge end finite and between the two
// depth limits.
inline std::string DepthClipFault(double Near, double Far, int Sources, bool WithEdges = true) {
  const double Slack = 1e-6 * (Far > 1 ? Far : 1);
  const auto Sound = [&](const Vertex& V) {
    return V.X - V.X == 0 && V.Y - V.Y == 0 && V.Z >= Near - Slack && V.Z <= Far + Slack;
  };
  const double Count = PolygonCount(NewPg);
  if (!(Count >= 0 && Count <= kMaxPolygons && Count == static_cast<int>(Count)))
    return "polygon count " + std::to_string(Count) + " is not 0 to 49";
  for (int k = 0; k < static_cast<int>(Count); ++k) {
    const Poligons& Pg = NewPg[k];
    const double n = CornerCount(Pg);
    if (!(n >= 3 && n <= kMaxCorners && n == static_cast<int>(n)))
      return "polygon " + std::to_string(k) + " has " + std::to_string(n) + " corners";
    const double Src = SourceIndex(Pg);
    if (!(Src >= 0 && Src < Sources && Src == static_cast<int>(Src)))
      return "polygon " + std::to_string(k) + " names source " + std::to_string(Src);
    for (int i = 0; i < static_cast<int>(n); ++i)
      if (!Sound(Pg.P[i]))
        return "polygon " + std::to_string(k) + " corner " + std::to_string(i) + " has Z " +
               std::to_string(Pg.P[i].Z) + " outside " + std::to_string(Near) + ".." +
               std::to_string(Far);
  }
  if (!WithEdges) return "";
  const int Edges = EdgeCount(NewEdge);
  if (Edges < 0 || Edges > kMaxEdges)
    return "edge count " + std::to_string(Edges) + " is not 0 to 29";
  for (int k = 0; k < Edges; ++k)
    if (!Sound(NewEdge[k].P) || !Sound(NewEdge[k].Q))
      return "edge " + std::to_string(k) + " has an end outside the depth limits";
  return "";
}

}  // namespace invariants
