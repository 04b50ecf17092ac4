#include "scene/transform.h"

#include <cmath>

#include "pc/screen_size.h"
#include "scene/angles.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/trig.h"

void InitE() {
  Ro = 300;
  Tetta = Degrees(30);
  Phi = Degrees(60);
}

void FormWtoE() {
  const double CosA = Cos(Tetta), SinA = Sin(Tetta);
  const double CosB = Cos(Phi), SinB = Sin(Phi);

  WtoE[0][0] = -SinA;
  WtoE[0][1] = -CosA * CosB;
  WtoE[0][2] = -CosA * SinB;
  WtoE[1][0] = CosA;
  WtoE[1][1] = -SinA * CosB;
  WtoE[1][2] = -SinA * SinB;
  WtoE[2][1] = SinB;
  WtoE[2][2] = -CosB;  // [2][0] is never written and stays 0

  // These offsets send the look-at point to (0, 0, Ro), straight ahead of the viewer.
  WtoE[3][0] = -Xobj * WtoE[0][0] - Yobj * WtoE[1][0];
  WtoE[3][1] = -Xobj * WtoE[0][1] - Yobj * WtoE[1][1] - Zobj * WtoE[2][1];
  WtoE[3][2] = -Xobj * WtoE[0][2] - Yobj * WtoE[1][2] - Zobj * WtoE[2][2] + Ro;

  // With the light off, EtoL and the light's eye position keep their old values, so switching it
  // on needs another call.
  if (Light == 0) return;

  // Reorent reads WtoE, so row 3 has to be complete by now.
  const Vertex L = Reorent(Vertex{XwLight, YwLight, ZwLight, 0});
  XeLight = L.X;
  YeLight = L.Y;
  ZeLight = L.Z;

  // The viewer's world position gives the translation row.
  const double Ex = Xobj + Ro * CosA * SinB;
  const double Ey = Yobj + Ro * SinA * SinB;
  const double Ez = Zobj + Ro * CosB;
  // A rotation's inverse is its transpose, so column i of WtoE weights the rows of WtoL; row 0
  // lacks a third term because WtoE[2][0] is 0.
  for (int k = 0; k < 3; ++k) {
    EtoL[0][k] = -SinA * WtoL[0][k] + CosA * WtoL[1][k];
    EtoL[1][k] = -CosA * CosB * WtoL[0][k] - SinA * CosB * WtoL[1][k] + SinB * WtoL[2][k];
    EtoL[2][k] = -CosA * SinB * WtoL[0][k] - SinA * SinB * WtoL[1][k] - CosB * WtoL[2][k];
    EtoL[3][k] = Ex * WtoL[0][k] + Ey * WtoL[1][k] + Ez * WtoL[2][k] + WtoL[3][k];
  }
}

void FormWtoL() {
  const double DX = XwLight - Xobj, DY = YwLight - Yobj, DZ = ZwLight - Zobj;

  double R = std::sqrt(DX * DX + DY * DY);
  double CosA = 1, SinA = 0;  // a light straight above or below: any bearing
  if (R != 0) {
    CosA = DY / R;
    SinA = DX / R;
  }
  R = std::sqrt(DX * DX + DY * DY + DZ * DZ);
  // Either form gives horizontal distance over R; the test picks the one whose divisor is not
  // zero. Offsets 150, -200, 400 give CosA -0.8, SinA 0.6 and CosB 250 / 471.7 = 0.53.
  const double CosB = CosA != 0 ? DY / (CosA * R) : DX / (SinA * R);
  const double SinB = DZ / R;

  WtoL[0][0] = -CosA;
  WtoL[0][1] = -SinA * SinB;
  WtoL[0][2] = -SinA * CosB;
  WtoL[1][0] = SinA;
  WtoL[1][1] = -CosA * SinB;
  WtoL[1][2] = -CosA * CosB;
  WtoL[2][1] = CosB;
  WtoL[2][2] = -SinB;  // [2][0] stays 0

  // This row takes the light itself to the origin.
  WtoL[3][0] = XwLight * CosA - YwLight * SinA;
  WtoL[3][1] = (XwLight * SinA + YwLight * CosA) * SinB - ZwLight * CosB;
  WtoL[3][2] = (XwLight * SinA + YwLight * CosA) * CosB + ZwLight * SinB;
}

namespace {

// The X term has no Z part: M[2][0] is 0 in both transforms.
Vertex Apply(const double (&M)[4][4], Vertex V) {
  Vertex R;
  R.X = V.X * M[0][0] + V.Y * M[1][0] + M[3][0];
  R.Y = V.X * M[0][1] + V.Y * M[1][1] + V.Z * M[2][1] + M[3][1];
  R.Z = V.X * M[0][2] + V.Y * M[1][2] + V.Z * M[2][2] + M[3][2];
  R.Color = V.Color;
  return R;
}

}  // namespace

Vertex Reorent(Vertex V) { return Apply(WtoE, V); }
Vertex ReorentL(Vertex V) { return Apply(WtoL, V); }

Pixel Perspective(Vertex V) {
  return Pixel{OkrSim(Fokus * V.X / V.Z + kScreenCentreX),
               OkrSim(-Fokus * V.Y / V.Z + kScreenCentreY), KA / V.Z - KB, V.Color};
}

Pixel PerspectiveL(Vertex V) {
  const CellPosition C = LightCellPosition(V.X, V.Y, V.Z);
  return Pixel{OkrSim(C.X), OkrSim(C.Y), KLA / V.Z - KLB, V.Color};
}

void FormKAKB() {
  // Limits 200 and 600 give KB 32767.5, and Z = 300 gets code 32767.5: half the codes serve the
  // nearest quarter of the range.
  KA = ICSmin * ICSmax / (ICSmax - ICSmin) * 65535;
  KB = ICSmin / (ICSmax - ICSmin) * 65535;
}

void FormKLAKLB() {
  KLA = ICSLmin * ICSLmax / (ICSLmax - ICSLmin) * 65535;
  KLB = ICSLmin / (ICSLmax - ICSLmin) * 65535;
}
