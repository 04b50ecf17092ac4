#include "shade/intensity.h"

#include <cmath>

#include "scene/depth_code.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

int Intensity(double Xe, double Ye, double Ze, int Color, double A, double B, double C, int Cnt) {
  const int RGB = (Color / 64) * 64;
  int level = DimmedLevel(Color - RGB, Xe * Xe + Ye * Ye + Ze * Ze);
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
  }

  // The outermost ring of cells is never consulted, and neither is a point
  // outside the light's depth range: both count as lit.
  const bool Shadow = X > 0 && X < kLightLast && Y > 0 && Y < kLightLast && Zl >= ICSLmin &&
                      Zl <= ICSLmax &&
                      LBuffer[Y * kLightSize + X] >= OkrSimU(KLA / Zl - KLB + kDepthTolerance);
  if (!Shadow) level = level + OkrSim(((63 - level) * F * 500000) / (Dl * Dl + 500000));
  return RGB + level;
}
