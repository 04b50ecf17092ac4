// The viewer and light transforms and the two perspective projections.
#pragma once

#include "scene/records.h"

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

// The screen depth-code coefficients from the view's depth limits.
void FormKAKB();
