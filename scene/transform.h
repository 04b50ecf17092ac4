// The viewer and light transforms and the two perspective projections.
#pragma once

#include "scene/records.h"
#include "scene/state.h"

// Starting view: Ro 300, Tetta 30 degrees, Phi 60 degrees. Fokus stays.
void InitE();
// World to eye from Ro, Tetta, Phi; with the light on, also the light's
// eye-space position and the eye-to-light matrix. Needs WtoL.
void FormWtoE();
// World to light: the eye transform of a viewer standing at the light and
// looking at the look-at point.
void FormWtoL();

Vertex Reorent(Vertex V);   // world to eye
Vertex ReorentL(Vertex V);  // world to light

Pixel Perspective(Vertex V);   // eye space to a screen pixel and depth code
Pixel PerspectiveL(Vertex V);  // light space to a light-buffer cell and code

// Where a point in light coordinates falls on the light buffer, before the
// rounding to a cell: the light projection of PerspectiveL, which the shadow
// test repeats for every shaded pixel.
struct CellPosition {
  double X, Y;
};
inline CellPosition LightCellPosition(double Xl, double Yl, double Zl) {
  return {FokusL * Xl / Zl + kLightCentre, -FokusL * Yl / Zl + kLightCentre};
}

// The depth-code coefficients from the depth limits: KA and KB for the
// screen (ICSmin, ICSmax), KLA and KLB for the light (ICSLmin, ICSLmax).
void FormKAKB();
void FormKLAKLB();
