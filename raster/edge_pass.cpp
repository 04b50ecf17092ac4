#include "raster/edge_pass.h"

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/polygon_pass.h"
#include "raster/screen.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/intensity.h"

void EdgePass() {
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
      if (TestZBuffer(X, Y, Index, H)) {
        const int colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), 1, 0, 0, kEdgePoint);
        SetPlot(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), colour);
        WriteZBuffer(Index, H);
      }
      Xsc += DX;
      Ysc += DY;
      V += DV;
      H += DH;
    }
  }
}
