#include "raster/edge_pass.h"

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/draw_watch.h"
#include "raster/polygon_pass.h"
#include "raster/screen.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/intensity.h"

namespace {

// The plain edge pass, once for ordinary views and once for the inspector,
// which tells W what the same code did (raster/polygon_pass.cpp does the
// same for the polygons).
template <bool kWatched>
void EdgePassWith([[maybe_unused]] const DrawWatch* W, [[maybe_unused]] int Step) {
  for (int Cnt = 0; Cnt < EdgeCount(NewEdge); ++Cnt) {
    Pixel P = Perspective(NewEdge[Cnt].P);
    Pixel Q = Perspective(NewEdge[Cnt].Q);
    if (!ClipSegment(P, Q)) continue;

    int Delta = 0;
    double DX = 0, DY = 0, DV = Q.Color - P.Color, DH = 0;
    const int AX = Abs(Q.X - P.X), AY = Abs(Q.Y - P.Y);
    Delta = AX >= AY ? AX : AY;
    if (Delta != 0) {
      DX = static_cast<double>(Q.X - P.X) / Delta;
      DY = static_cast<double>(Q.Y - P.Y) / Delta;
      DV = DV / Delta;
      DH = (Q.H - P.H) / Delta;
    }
    double Xsc = P.X, Ysc = P.Y, V = P.Color, H = P.H;
    for (int i = 0; i <= Delta; ++i) {
      const int X = OkrSim(Xsc), Y = OkrSim(Ysc);
      // Unlike the polygons, both axes come from the unrounded position.
      const EyePoint E = ReconstructEyePoint(Xsc, Ysc, H);
      const auto Index = static_cast<std::uint16_t>(Y * kScreenWidth + X);
      const bool Pass = TestZBuffer(X, Y, Index, H);
      [[maybe_unused]] PixelVisit Told;
      [[maybe_unused]] const bool Telling = kWatched && Tells(*W, Index);
      if constexpr (kWatched) {
        if (Telling) {
          Told.Step = Step, Told.Edge = Cnt, Told.EdgeStep = i;
          Told.First = Told.Last = X;
          TellReached(Told, X, Y, Index, H, V, Xsc, Ysc, Pass);
        }
      }
      if (Pass) {
        int colour;
        if constexpr (kWatched)
          colour = Telling ? Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), 1, 0, 0, kEdgePoint, Told.Shade)
                           : Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), 1, 0, 0, kEdgePoint);
        else
          colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), 1, 0, 0, kEdgePoint);
        SetPlot(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), colour);
        [[maybe_unused]] const std::uint16_t Before = ZBuffer[Index];
        WriteZBuffer(Index, H);
        if constexpr (kWatched)
          if (Telling) TellWritten(Told, E, OkrSim(V), {1, 0, 0}, colour, Before, ZBuffer[Index]);
      }
      if constexpr (kWatched)
        if (Telling && W->Visit) W->Visit(Told, W->Context);
      Xsc += DX;
      Ysc += DY;
      V += DV;
      H += DH;
    }
  }
}

}  // namespace

void EdgePass() { EdgePassWith<false>(nullptr, 0); }

void EdgePassWatched(const DrawWatch& W, int Step) {
  EdgePassWith<true>(&W, Step);
  if (W.StepDone) W.StepDone(Step, W.Context);
}
