#include "clip/depth_clip.h"

#include <cstring>

#include "clip/clip_pass.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/table_full.h"
#include "scene/transform.h"

Poligons NewPg[kPolygonSlots];
Edges NewEdge[kEdgeSlots];

int FormCode2(double Z) {
  if (Z < ICSmin) return 1;
  if (Z > ICSmax) return 2;
  return 0;
}

int FormCode2L(double Z) {
  if (Z < ICSLmin) return 1;
  if (Z > ICSLmax) return 2;
  return 0;
}

Vertex InterS(Vertex V1, Vertex V2, double A, double B, double C, double D) {
  const double DX = V2.X - V1.X, DY = V2.Y - V1.Y, DZ = V2.Z - V1.Z;
  const double DV = V2.Color - V1.Color;
  const double L = (D - A * V1.X - B * V1.Y - C * V1.Z) / (A * DX + B * DY + C * DZ);
  return Vertex{V1.X + L * DX, V1.Y + L * DY, V1.Z + L * DZ,
                static_cast<std::int16_t>(V1.Color + OkrSim(L * DV))};
}

namespace {

using Transform = Vertex (*)(Vertex);
using DepthCode = int (*)(double);

// The depth passes of the clipping: the near limit, then the far one, on
// the corners of Pg (Code 1 and Code 2 of the outcodes).
template <DepthCode Code2>
int ClipDepth(const Poligons& Pg, int n, Poligons& Out, double Near, double Far) {
  const auto Pass = [](const Vertex* In, int Corners, Vertex* To, int Code, double S) {
    return ClipPolygonPass(
        In, Corners, To, kMaxCorners, "NewPg",
        [Code](const Vertex& V) { return (Code2(V.Z) & Code) != 0; },
        [S](const Vertex& Inside, const Vertex& Outside) {
          return InterS(Inside, Outside, 0, 0, 1, S);
        });
  };
  Poligons NearCut;
  n = Pass(Pg.P, n, NearCut.P, 1, Near);
  return n == 0 ? 0 : Pass(NearCut.P, n, Out.P, 2, Far);
}

// Each polygon that faces the view and keeps a part between the limits
// goes on, one for one, so NewPg never holds more polygons than Poligon.
template <Transform ToView, DepthCode Code2>
void FormPolygons(double Near, double Far) {
  if (PolygonCount(Poligon) > kMaxPolygons) TableFull("Poligon", kMaxPolygons, "polygons");
  int CntNew = 0;
  Poligons Pg;
  for (int Cnt = 0; Cnt < PolygonCount(Poligon); ++Cnt) {
    const Poligons& Src = Poligon[Cnt];
    const double Corners = CornerCount(Src);
    if (Corners > kMaxCorners) TableFull("Poligon", kMaxCorners, "corners to a polygon");
    if (!(Corners >= 3)) continue;  // no polygon
    for (int i = 0; i < Corners; ++i) Pg.P[i] = ToView(Src.P[i]);

    const Vertex V1 = Pg.P[0], V2 = Pg.P[1], V3 = Pg.P[2];
    if (!(Determ(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z, V3.X, V3.Y, V3.Z) > 1e-9)) continue;

    Poligons& Out = NewPg[CntNew];
    const int n = ClipDepth<Code2>(Pg, static_cast<int>(Corners), Out, Near, Far);
    if (n == 0) continue;  // wholly beyond a limit
    SetCornerCount(Out, n);
    SetSourceIndex(Out, Cnt);
    ++CntNew;
  }
  SetPolygonCount(NewPg, CntNew);
}

void FormEdgeList() {
  if (EdgeCount(Edge) > kMaxEdges) TableFull("Edge", kMaxEdges, "edges");
  int CntNew = 0;
  for (int Cnt = 0; Cnt < EdgeCount(Edge); ++Cnt) {
    Vertex P = Reorent(Edge[Cnt].P), Q = Reorent(Edge[Cnt].Q);
    bool Kept = true;
    for (int Code = 1; Code <= 2 && Kept; ++Code) {
      const double S = Code == 1 ? ICSmin : ICSmax;
      Kept = ClipSegmentPass(
          P, Q, [Code](const Vertex& V) { return (FormCode2(V.Z) & Code) != 0; },
          [S](const Vertex& Inside, const Vertex& Outside) {
            return InterS(Inside, Outside, 0, 0, 1, S);
          });
    }
    if (!Kept) continue;
    NewEdge[CntNew].P = P;
    NewEdge[CntNew].Q = Q;
    ++CntNew;
  }
  SetEdgeCount(NewEdge, CntNew);
}

}  // namespace

void FormNewFigur() {
  FormPolygons<Reorent, FormCode2>(ICSmin, ICSmax);
  FormEdgeList();
}

void FormNewFigurL() { FormPolygons<ReorentL, FormCode2L>(ICSLmin, ICSLmax); }

void ResetClipState() {
  std::memset(NewPg, 0, sizeof NewPg);
  std::memset(NewEdge, 0, sizeof NewEdge);
}
