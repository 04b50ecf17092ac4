// The inspector: the view drawn last, drawn again on the plain path with an
// observer (raster/draw_watch.h) that tells what the plain code did, for
// the history of one pixel and for the frame polygon by polygon. Each call
// draws the view again and then puts the frame buffer, the depth buffer and
// the light buffer back as they were, so that the frame on screen is not
// touched. Call it while the program waits for a key (in getch(), as the
// back ends and the frame observer do): the viewer is then the view's.
#pragma once

#include <cstdint>

#include "pc/screen_size.h"
#include "raster/draw_watch.h"
#include "scene/figure_names.h"
#include "scene/records.h"

// Room for every visit of one pixel: each polygon's scan reaches a pixel
// at most once per run, and each edge once per step.
inline constexpr int kHistoryCapacity = 2 * kMaxPolygons + 2 * kMaxEdges;

// What a pixel holds, colour and depth, after a visit.
struct PixelState {
  std::uint8_t Colour = 0;
  std::uint16_t Depth = 0;
};
// The pixel after V: a written visit leaves its colour and raises the depth.
void ApplyVisit(PixelState& S, const PixelVisit& V);

// The story of one pixel in drawing order: what stood there when the frame
// began, every visit of a polygon's scan and of an edge, and the value the
// visits leave, beside what the frame holds (they are equal).
struct PixelHistory {
  int X = 0, Y = 0;
  PixelState Initial;  // the blanked window's colour (or the border's), depth 0
  int Steps = 0;       // the polygons of the view's pass; the edge pass is step Steps
  int Count = 0;
  PixelVisit Visits[kHistoryCapacity];
  int Missed = 0;    // visits past the capacity, not kept (but applied)
  PixelState Final;  // Initial with every visit applied
  PixelState Frame;  // the frame's pixel and depth cell
};

// False (and nothing drawn) when (X, Y) is off the screen.
bool InspectPixel(int X, int Y, PixelHistory& Out);

// One step of the frame: a polygon of the pass (or the edge pass, the last
// step), the pixels its scan reached and those it wrote.
struct StepSummary {
  int Step = 0;
  int Source = -1;       // the figure's polygon; -1 for the edge pass
  bool Scanned = false;  // false: no area, or the window clipping left nothing
  int Corners = 0;       // after the window clipping
  int Reached = 0, Written = 0;
};
struct FrameSteps {
  int Count = 0;  // the polygons of the pass, and the edge pass
  StepSummary Steps[kMaxPolygons + 1];
};
void InspectSteps(FrameSteps& Out);

// The picture as it stood after step Step (0 .. Count - 1; the last is the
// frame's picture), or before the first for Step -1.
void StepPicture(int Step, std::uint8_t* Pixels);

// The light pass, polygon by polygon: each polygon that the light buffer's
// clipping leaves, and the cells it raised.
struct LightSteps {
  int Count = 0;
  StepSummary Steps[kMaxPolygons];
};
void InspectLightSteps(LightSteps& Out);
// The light buffer after light step Step (0 .. Count - 1; the last is the
// light buffer itself).
void LightStepCells(int Step, std::uint16_t* Cells);

// The view drawn again with W watching, from a blanked window and a cleared
// depth buffer: AtStart sees the buffers as the frame began, AtEnd as the
// passes left them, before they are put back (tests watch every pixel at
// once through this).
struct RedrawHooks {
  void* Context = nullptr;
  void (*AtStart)(void* Context) = nullptr;
  void (*AtEnd)(void* Context) = nullptr;
};
void RedrawWatched(const DrawWatch& W, const RedrawHooks& Hooks = {});
