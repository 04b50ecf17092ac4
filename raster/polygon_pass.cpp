#include "raster/polygon_pass.h"

#include <cmath>

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/edge_table.h"
#include "raster/screen.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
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

void DrawPixelPlain(int X, int Y, std::uint16_t Index, double H, double V, double Xst,
                    const PlaneNormal& N, int CntL) {
  if (!TestZBuffer(X, Y, Index, H)) return;
  const EyePoint E = ReconstructEyePoint(Xst, Y, H);
  const int colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(V), N.A, N.B, N.C, CntL);
  SetPlot(static_cast<std::uint16_t>(X), static_cast<std::uint16_t>(Y), colour);
  WriteZBuffer(Index, H);
}

void DrawPolygonPlain(const Vertex*, int, const PlaneNormal& N, int CntL) {
  ScanPolygon([&](int X, int Y, std::uint16_t Index, double H, double V, double Xst) {
    DrawPixelPlain(X, Y, Index, H, V, Xst, N, CntL);
  });
}

void PolygonPassWith(PolygonDrawer Draw) {
  Pixel Vertex1[kListSlots];
  for (int CntPg = 0; CntPg < PolygonCount(NewPg); ++CntPg) {
    const Vertex* P = NewPg[CntPg].P;
    const int CntL = static_cast<int>(SourceIndex(NewPg[CntPg]));
    const int Size = static_cast<int>(CornerCount(NewPg[CntPg]));
    PlaneNormal N;
    if (!PolygonNormal(P, Size, N)) continue;  // no area: nothing to draw
    for (int i = 0; i < Size; ++i) Vertex1[i] = Perspective(P[i]);
    if (!ClipPolygon(Vertex1, Size)) continue;
    FormTR(Vertex1);
    Draw(P, Size, N, CntL);
  }
}

void PolygonPass() { PolygonPassWith(DrawPolygonPlain); }
