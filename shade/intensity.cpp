#include "shade/intensity.h"

#include <cmath>

#include "scene/depth_code.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

namespace {

// Intensity's one body; the plain form passes no trace, and every line
// that fills one compiles away from it.
template <bool kTrace>
inline int Shade(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt,
                 ShadingTrace* T) {
  const int RGB = (Color / 64) * 64;
  int level = DimmedLevel(Color - RGB, Xe * Xe + Ye * Ye + Ze * Ze);
  if constexpr (kTrace) {
    *T = ShadingTrace{};
    T->Ramp = RGB;
    T->Level = Color - RGB;
    T->EyeDistance = std::sqrt(Xe * Xe + Ye * Ye + Ze * Ze);
    T->Dimmed = level;
    T->Result = RGB + level;
    T->LightOn = Light != 0;
  }
  if (Light == 0) return RGB + level;

  const double Xl = Xe * EtoL[0][0] + Ye * EtoL[1][0] + Ze * EtoL[2][0] + EtoL[3][0];
  const double Yl = Xe * EtoL[0][1] + Ye * EtoL[1][1] + Ze * EtoL[2][1] + EtoL[3][1];
  const double Zl = Xe * EtoL[0][2] + Ye * EtoL[1][2] + Ze * EtoL[2][2] + EtoL[3][2];
  const CellPosition Cell = LightCellPosition(Xl, Yl, Zl);
  const int X = OkrSim(Cell.X), Y = OkrSim(Cell.Y);

  const double DX = Xe - XeLight, DY = Ye - YeLight, DZ = Ze - ZeLight;
  const double Dl = std::sqrt(DX * DX + DY * DY + DZ * DZ);

  double F = 1;
  if (Cnt != kEdgePoint) {
    const double CosL = (A * DX + B * DY + C * DZ) / Dl;
    F = CosL < 0 ? 0 : CosL;
    if constexpr (kTrace) T->CosL = CosL;
  } else if constexpr (kTrace) {
    T->CosL = 1;
  }

  // The outermost ring of cells is never consulted, and neither is a point
  // outside the light's depth range: both count as lit.
  const bool Shadow = X > 0 && X < kLightLast && Y > 0 && Y < kLightLast && Zl >= ICSLmin &&
                      Zl <= ICSLmax &&
                      LBuffer[Y * kLightSize + X] >= OkrSimU(KLA / Zl - KLB + kDepthTolerance);
  const int before = level;
  if (!Shadow) level = level + OkrSim(((63 - level) * F * 500000) / (Dl * Dl + 500000));
  if constexpr (kTrace) {
    T->Xl = Xl, T->Yl = Yl, T->Zl = Zl;
    T->CellX = Cell.X, T->CellY = Cell.Y;
    T->Cx = X, T->Cy = Y;
    T->Consulted = X > 0 && X < kLightLast && Y > 0 && Y < kLightLast;
    T->InRange = Zl >= ICSLmin && Zl <= ICSLmax;
    T->Code = KLA / Zl - KLB;
    T->Threshold = OkrSimU(T->Code + kDepthTolerance);
    if (X >= 0 && X <= kLightLast && Y >= 0 && Y <= kLightLast)
      T->Stored = LBuffer[Y * kLightSize + X];
    T->Shadow = Shadow;
    T->LightDistance = Dl;
    T->F = F;
    T->Raise = level - before;
    T->Result = RGB + level;
  }
  return RGB + level;
}

}  // namespace

int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt) {
  return Shade<false>(Xe, Ye, Ze, Color, A, B, C, Cnt, nullptr);
}

int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt,
              ShadingTrace& Trace) {
  return Shade<true>(Xe, Ye, Ze, Color, A, B, C, Cnt, &Trace);
}
