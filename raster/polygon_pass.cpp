#include "raster/polygon_pass.h"

#include <cmath>

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/draw_watch.h"
#include "raster/edge_table.h"
#include "raster/screen.h"
#include "raster/zbuffer.h"
#include "scene/depth_code.h"
#include "scene/numeric.h"
#include "scene/round_fast.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/intensity.h"

bool PolygonNormal(const Vertex* P, int Size, PlaneNormal& N) {
  // Depth clipping can put a duplicated corner first (a corner on the near
  // plane next to its own intersection); the plane is then taken from the
  // next triple that spans an area.
  for (int k = 1; k + 1 < Size; ++k) {
    const Vertex &P0 = P[0], &P1 = P[k], &P2 = P[k + 1];
    const double A = Determ(P0.Y, P0.Z, 1, P1.Y, P1.Z, 1, P2.Y, P2.Z, 1);
    const double B = -Determ(P0.X, P0.Z, 1, P1.X, P1.Z, 1, P2.X, P2.Z, 1);
    const double C = Determ(P0.X, P0.Y, 1, P1.X, P1.Y, 1, P2.X, P2.Y, 1);
    const double D = std::sqrt(A * A + B * B + C * C);
    if (D > 0) {
      N = {A / D, B / D, C / D};
      return true;
    }
  }
  return false;
}

namespace {

template <class Row>
EyePoint EyePointAt(double Xst, Row Y, double H) {
  const double Ze = KA / (H + KB);
  return {(Xst - kScreenCentreX) * Ze / Fokus, -(Y - kScreenCentreY) * Ze / Fokus, Ze};
}

}  // namespace

EyePoint ReconstructEyePoint(double Xst, int Y, double H) { return EyePointAt(Xst, Y, H); }
EyePoint ReconstructEyePoint(double Xst, double Y, double H) { return EyePointAt(Xst, Y, H); }

namespace {

// The plain per-pixel action and polygon loop, once for ordinary views
// (Unwatched: every hook below is discarded at compile time) and once for
// the inspector (Watched), which tells a DrawWatch what the same code did.
struct Unwatched {
  static constexpr bool kOn = false;
};

struct Watched {
  static constexpr bool kOn = true;
  const DrawWatch& W;
  PixelVisit Run;  // the current polygon's and run's part of each visit
  bool Tells(std::uint16_t Index) const { return ::Tells(W, Index); }
  void Tell(const PixelVisit& V) const {
    if (W.Visit) W.Visit(V, W.Context);
  }
};

RunSide SideOf(const Table& T) {
  // A side that starts below the polygon's first row joins the scan one row
  // late (scan_detail::ScanRows) and carries the row above's values.
  const bool Late = T.Ymin != FirstScanRow(TR);
  return {T.Ymin, T.Ymax, T.Xpr, Late ? T.Xpr + T.DX : T.Xpr, Late};
}

template <class Watcher>
inline void DrawPixelWith(int X, int Y, std::uint16_t Index, double H, double V, double Xst,
                          const PlaneNormal& N, int CntL, Watcher& Wt) {
  const bool Pass = TestZBuffer(X, Y, Index, H);
  [[maybe_unused]] PixelVisit* P = nullptr;
  if constexpr (Watcher::kOn) {
    if (Wt.Tells(Index)) {
      P = &Wt.Run;
      TellReached(*P, X, Y, Index, H, V, Xst, Y, Pass);
      P->InOnTimeRun = X >= OkrSimFast(P->Left.XOnTime) && X <= OkrSimFast(P->Right.XOnTime);
      if (!Pass) Wt.Tell(*P);
    }
  }
  if (!Pass) return;
  const EyePoint E = ReconstructEyePoint(Xst, Y, H);
  int colour;
  if constexpr (Watcher::kOn) {
    if (P)
      colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), N.A, N.B, N.C, CntL, P->Shade);
    else
      colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), N.A, N.B, N.C, CntL);
  } else {
    colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), N.A, N.B, N.C, CntL);
  }
  SetPlot(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), colour);
  [[maybe_unused]] const std::uint16_t Before = ZBuffer[Index];
  WriteZBuffer(Index, H);
  if constexpr (Watcher::kOn) {
    if (P) {
      TellWritten(*P, E, OkrSim(V), N, colour, Before, ZBuffer[Index]);
      Wt.Tell(*P);
    }
  }
}

// The pass's loop: Draw(CntPg, P, Size, N, CntL, List) for each polygon
// with an area that the window clipping leaves, Skipped(CntPg, CntL) for
// the others.
template <class DrawFn, class SkipFn>
void ForEachPolygon(DrawFn&& Draw, SkipFn&& Skipped) {
  Pixel Vertex1[kListSlots];
  for (int CntPg = 0; CntPg < PolygonCount(NewPg); ++CntPg) {
    const Vertex* P = NewPg[CntPg].P;
    const int CntL = static_cast<int>(SourceIndex(NewPg[CntPg]));
    const int Size = static_cast<int>(CornerCount(NewPg[CntPg]));
    PlaneNormal N;
    if (!PolygonNormal(P, Size, N)) {  // no area: nothing to draw
      Skipped(CntPg, CntL);
      continue;
    }
    for (int i = 0; i < Size; ++i) Vertex1[i] = Perspective(P[i]);
    if (!ClipPolygon(Vertex1, Size)) {
      Skipped(CntPg, CntL);
      continue;
    }
    FormTR(Vertex1);
    Draw(CntPg, P, Size, N, CntL, static_cast<const Pixel*>(Vertex1));
  }
}

}  // namespace

void DrawPixelPlain(int X, int Y, std::uint16_t Index, double H, double V, double Xst,
                    const PlaneNormal& N, int CntL) {
  Unwatched U;
  DrawPixelWith(X, Y, Index, H, V, Xst, N, CntL, U);
}

void DrawPolygonPlain(const Vertex*, int, const PlaneNormal& N, int CntL) {
  ScanPolygon([&](int X, int Y, std::uint16_t Index, double H, double V, double Xst) {
    DrawPixelPlain(X, Y, Index, H, V, Xst, N, CntL);
  });
}

void PolygonPassWith(PolygonDrawer Draw) {
  ForEachPolygon([&](int, const Vertex* P, int Size, const PlaneNormal& N, int CntL,
                     const Pixel*) { Draw(P, Size, N, CntL); },
                 [](int, int) {});
}

void PolygonPass() { PolygonPassWith(DrawPolygonPlain); }

void PolygonPassWatched(const DrawWatch& W) {
  Watched Wt{W, {}};
  ForEachPolygon(
      [&](int CntPg, const Vertex*, int, const PlaneNormal& N, int CntL, const Pixel* List) {
        if (W.PolygonStarts) W.PolygonStarts(CntPg, CntL, N, List, W.Context);
        Wt.Run = PixelVisit{};
        Wt.Run.Step = CntPg;
        Wt.Run.Source = CntL;
        ScanPolygonSides(
            [&](const ScreenRun& R, const Table& L, const Table& Rt) {
              Wt.Run.First = R.First;
              Wt.Run.Last = R.Xend;
              Wt.Run.Left = SideOf(L);
              Wt.Run.Right = SideOf(Rt);
            },
            [&](int X, int Y, std::uint16_t Index, double H, double V, double Xst) {
              DrawPixelWith(X, Y, Index, H, V, Xst, N, CntL, Wt);
            });
        if (W.StepDone) W.StepDone(CntPg, W.Context);
      },
      [&](int CntPg, int CntL) {
        if (W.PolygonStarts) W.PolygonStarts(CntPg, CntL, PlaneNormal{}, nullptr, W.Context);
        if (W.StepDone) W.StepDone(CntPg, W.Context);
      });
}

void TraceDepthTest(int X, int Y, std::uint16_t Index, double H, bool Pass, DepthTestTrace& Trace) {
  Trace = DepthTestTrace{};
  Trace.U = OkrSimU(H);
  Trace.T = OkrSimU(H + kDepthTolerance);
  for (int k = 0; k < 9; ++k) {
    const int CX = X + kNeighbourDX[k], CY = Y + kNeighbourDY[k];
    Trace.There[k] = CX >= 0 && CX <= kScreenLastColumn && CY >= 0 && CY <= kScreenLastRow;
    if (Trace.There[k])
      Trace.Cells[k] = ZBuffer[Index + kNeighbourDY[k] * kScreenWidth + kNeighbourDX[k]];
  }
  Trace.Pass = Pass;
  if (Trace.Cells[0] >= Trace.T || Trace.Cells[0] < Trace.U) {
    Trace.Decider = 0;
    return;
  }
  for (int k = 1; k < 9; ++k)
    if (Trace.There[k] && Trace.Cells[k] < Trace.U) {
      Trace.Decider = k;
      return;
    }
}
