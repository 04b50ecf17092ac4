#include "fastpath/polygon_bounds.h"

#include <cmath>

#include "scene/state.h"

namespace {

// The pixels stray a little past the outline (its corners are rounded to
// whole pixels before its sides are stepped). Bounds taken this much lower
// hold for them nearly always; where one does not, the checked shading
// sees it and derives its bounds again from the pixels' own values. Lower
// still would widen every error bound (they grow as these bounds shrink)
// and leave more pixels unsettled.
constexpr double kZlMargin = 0.97, kDlSquaredMargin = 0.95;

}  // namespace

LowerBounds PolygonLowerBounds(const Vertex* P, int Size, const PlaneNormal& N) {
  double Zl = HUGE_VAL;
  for (int i = 0; i < Size; ++i)
    Zl =
        std::fmin(Zl, P[i].X * EtoL[0][2] + P[i].Y * EtoL[1][2] + P[i].Z * EtoL[2][2] + EtoL[3][2]);
  // The light relative to corner 0, its height over the plane, and its foot.
  const double Lx = XeLight - P[0].X, Ly = YeLight - P[0].Y, Lz = ZeLight - P[0].Z;
  const double Height = N.A * Lx + N.B * Ly + N.C * Lz;
  const double Fx = XeLight - Height * N.A, Fy = YeLight - Height * N.B,
               Fz = ZeLight - Height * N.C;
  bool Left = true, Right = true;  // the foot on that side of every edge
  double ToSide = HUGE_VAL;        // least squared distance to a side
  for (int i = 0; i < Size; ++i) {
    const Vertex& P0 = P[i];
    const Vertex& P1 = P[i + 1 == Size ? 0 : i + 1];
    const double Ex = P1.X - P0.X, Ey = P1.Y - P0.Y, Ez = P1.Z - P0.Z;
    // The foot is inside when it lies on the same side of every edge.
    const double Cx = Ey * (Fz - P0.Z) - Ez * (Fy - P0.Y), Cy = Ez * (Fx - P0.X) - Ex * (Fz - P0.Z),
                 Cz = Ex * (Fy - P0.Y) - Ey * (Fx - P0.X);
    const double Side = N.A * Cx + N.B * Cy + N.C * Cz;
    Left = Left && Side >= 0;
    Right = Right && Side <= 0;
    const double Len = Ex * Ex + Ey * Ey + Ez * Ez;
    double t =
        Len > 0 ? ((XeLight - P0.X) * Ex + (YeLight - P0.Y) * Ey + (ZeLight - P0.Z) * Ez) / Len : 0;
    t = std::fmin(1, std::fmax(0, t));
    const double Dx = XeLight - (P0.X + t * Ex), Dy = YeLight - (P0.Y + t * Ey),
                 Dz = ZeLight - (P0.Z + t * Ez);
    ToSide = std::fmin(ToSide, Dx * Dx + Dy * Dy + Dz * Dz);
  }
  const double DlSquared = Left || Right ? Height * Height : ToSide;
  return {Zl > 0 ? Zl * kZlMargin : 0, DlSquared * kDlSquaredMargin};
}
