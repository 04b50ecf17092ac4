#include "clip/depth_clip.h"

#include <cstring>

#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/transform.h"

Poligons NewPg[kPolygonSlots];
Edges NewEdge[kEdgeSlots];
DepthReach ViewReach;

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

// One eye-space point of the figure against the view's limits.
void Count(const Vertex& V, DepthReach& R) {
  ++R.Points;
  R.Beyond += V.Z > ICSmax;
  R.Nearer += V.Z < ICSmin;
}

// One depth pass over Pg into Out: keeps the side of the plane Z = S that
// Code masks out. Each pass starts at the first inside corner and appends
// the end of each side, so an uncut polygon comes out turned by one place.
// Returns false when the polygon is dropped: wholly beyond the plane, or
// more corners than a polygon record holds.
template <DepthCode Code2>
bool DepthPass(Poligons& Pg, Poligons& Out, int Code, double S) {
  const int n = static_cast<int>(Pg.P[29].X);
  int Ind = 0;
  while ((Code2(Pg.P[Ind].Z) & Code) != 0) {
    if (Ind == n - 1) return false;
    ++Ind;
  }
  int NewInd = 0;
  const auto Append = [&](const Vertex& V) {
    if (NewInd == kMaxCorners) return false;
    Out.P[NewInd++] = V;
    return true;
  };
  for (int k = 0; k < n; ++k) {
    const int Next = Ind == n - 1 ? 0 : Ind + 1;
    const int Code1 = Code2(Pg.P[Ind].Z) & Code;
    const int CodeN = Code2(Pg.P[Next].Z) & Code;
    if (Code1 == 0 && CodeN == 0) {
      if (!Append(Pg.P[Next])) return false;
    } else if (Code1 == 0) {
      if (!Append(InterS(Pg.P[Ind], Pg.P[Next], 0, 0, 1, S))) return false;
    } else if (CodeN == 0) {
      if (!Append(InterS(Pg.P[Next], Pg.P[Ind], 0, 0, 1, S)) || !Append(Pg.P[Next])) return false;
    }
    Ind = Next;
  }
  Out.P[29].X = NewInd;
  // The second pass works on the result of the first.
  for (int i = 0; i < NewInd; ++i) Pg.P[i] = Out.P[i];
  Pg.P[29].X = NewInd;
  return true;
}

// Reach, when not null, counts the corners as they are transformed.
template <Transform ToView, DepthCode Code2>
void FormPolygons(double Near, double Far, DepthReach* Reach) {
  int CntNew = 0;
  Poligons Pg;
  for (int Cnt = 0; Cnt < Poligon[49].P[0].X && Cnt < kMaxPolygons; ++Cnt) {
    const Poligons& Src = Poligon[Cnt];
    const double Corners = Src.P[29].X;
    if (!(Corners >= 3 && Corners <= kMaxCorners)) continue;  // not a polygon we can hold
    for (int i = 0; i < Corners; ++i) {
      Pg.P[i] = ToView(Src.P[i]);
      if (Reach) Count(Pg.P[i], *Reach);
    }
    Pg.P[29].X = Corners;

    const Vertex V1 = Pg.P[0], V2 = Pg.P[1], V3 = Pg.P[2];
    if (!(Determ(V1.X, V1.Y, V1.Z, V2.X, V2.Y, V2.Z, V3.X, V3.Y, V3.Z) > 1e-9)) continue;
    if (CntNew == kMaxPolygons) continue;  // NewPg is full: the rest are left out

    Poligons& Out = NewPg[CntNew];
    if (!DepthPass<Code2>(Pg, Out, 1, Near) || !DepthPass<Code2>(Pg, Out, 2, Far)) continue;
    Out.P[28].X = Cnt;
    ++CntNew;
  }
  NewPg[49].P[0].X = CntNew;
}

void FormEdgeList() {
  int CntNew = 0;
  for (int Cnt = 0; Cnt < Edge[29].P.Color && Cnt < kMaxEdges; ++Cnt) {
    Vertex P = Reorent(Edge[Cnt].P), Q = Reorent(Edge[Cnt].Q);
    Count(P, ViewReach);
    Count(Q, ViewReach);
    bool Dropped = false;
    for (int Code = 1; Code <= 2 && !Dropped; ++Code) {
      const double S = Code == 1 ? ICSmin : ICSmax;
      const int Code1 = FormCode2(P.Z) & Code, CodeQ = FormCode2(Q.Z) & Code;
      if (Code1 != 0 && CodeQ != 0) {
        Dropped = true;
      } else if (CodeQ != 0) {
        Q = InterS(P, Q, 0, 0, 1, S);
      } else if (Code1 != 0) {
        P = InterS(Q, P, 0, 0, 1, S);
      }
    }
    if (Dropped) continue;
    NewEdge[CntNew].P = P;
    NewEdge[CntNew].Q = Q;
    ++CntNew;
  }
  NewEdge[29].P.Color = static_cast<std::int16_t>(CntNew);
}

}  // namespace

void FormNewFigur() {
  ViewReach = DepthReach{};
  FormPolygons<Reorent, FormCode2>(ICSmin, ICSmax, &ViewReach);
  FormEdgeList();
}

void FormNewFigurL() { FormPolygons<ReorentL, FormCode2L>(ICSLmin, ICSLmax, nullptr); }

void ResetClipState() {
  std::memset(NewPg, 0, sizeof NewPg);
  std::memset(NewEdge, 0, sizeof NewEdge);
  ViewReach = DepthReach{};
}
