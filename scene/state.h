// The scene's global state: the fixed configuration, the viewer, the three
// transforms and the world figure. Everything lives for the whole run.
#pragma once

#include <cstdint>

#include "scene/records.h"

// Image window, inclusive pixel bounds.
extern std::int16_t ICXmin;
extern std::int16_t ICYmin;
extern std::int16_t ICXmax;
extern std::int16_t ICYmax;

// Non-zero: light terms and shadow test on.
extern std::int16_t Light;

// The look-at point that the viewer orbits and the light aims at.
extern double Xobj, Yobj, Zobj;

extern double Fokus;             // focal length of the view, in pixels
extern double ICSmin, ICSmax;    // depth limits of the view
extern double ICSLmin, ICSLmax;  // depth limits of the light view
extern double XwLight, YwLight, ZwLight;
extern double FokusL;  // focal length of the light view

// The viewer: distance, azimuth and polar angle (radians).
extern double Ro, Tetta, Phi;

// Depth codes: H = KA / Z - KB on the screen, KLA / Z - KLB in the light
// view; 65535 at the near limit, 0 at the far one.
extern double KA, KB;
extern double KLA, KLB;

// Row-vector transforms: first index the input coordinate, row 3 the
// translation.
extern double WtoE[4][4];
extern double WtoL[4][4];
extern double EtoL[4][4];
extern double XeLight, YeLight, ZeLight;

// The world figure, each table with its count inside (table_counts.h).
extern Poligons Poligon[kPolygonSlots];
extern Edges Edge[kEdgeSlots];

// Puts every global of this header back to its value at program start.
void ResetSceneState();
