/*
 * Holds the scene's globals and loads their starting values. The viewer, depth coefficients and
 * matrices begin at zero, so InitE, FormKAKB, FormWtoL and FormWtoE must fill them before points
 * are transformed or projected.
 */
#include "scene/state.h"

#include <cstring>

std::int16_t ICXmin, ICYmin, ICXmax, ICYmax;
std::int16_t Light;
double Xobj, Yobj, Zobj;
double Fokus;
double ICSmin, ICSmax;
double ICSLmin, ICSLmax;
double XwLight, YwLight, ZwLight;
double FokusL;
double Ro, Tetta, Phi;
double KA, KB;
double KLA, KLB;
double WtoE[4][4];
double WtoL[4][4];
double EtoL[4][4];
double XeLight, YeLight, ZeLight;
Poligons Poligon[kPolygonSlots];
Edges Edge[kEdgeSlots];

namespace {
// Static initialisation runs the reset once, so the program starts with the
// same values a test gets from ResetSceneState().
const bool kInitialised = (ResetSceneState(), true);
}  // namespace

void ResetSceneState() {
  // Both bounds are inclusive, so the window is 303 - 16 + 1 = 288 pixels wide and 184 high.
  ICXmin = 16;
  ICYmin = 8;
  ICXmax = 303;
  ICYmax = 191;
  Light = 1;
  Xobj = Yobj = Zobj = 0;
  Fokus = 145;
  ICSmin = 200;
  ICSmax = 600;
  ICSLmin = 350;
  ICSLmax = 900;
  XwLight = 150;
  YwLight = -200;
  ZwLight = 400;
  FokusL = 450;
  Ro = Tetta = Phi = 0;
  KA = KB = 0;
  KLA = KLB = 0;
  std::memset(WtoE, 0, sizeof WtoE);
  std::memset(WtoL, 0, sizeof WtoL);
  std::memset(EtoL, 0, sizeof EtoL);
  XeLight = YeLight = ZeLight = 0;
  // Zero bytes read as 0.0, so the polygon count in the last element is cleared too.
  std::memset(Poligon, 0, sizeof Poligon);
  std::memset(Edge, 0, sizeof Edge);
}
