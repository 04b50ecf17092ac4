// Where the 320x200 picture goes in the window. A VGA monitor stretched
// mode 13h over its 4:3 screen, so each pixel was 1.2 times as tall as wide;
// --aspect square shows square pixels instead. The picture is first
// enlarged by whole numbers with nearest-neighbour sampling and then
// smoothly scaled to its place, so that pixels stay sharp at any size.
#pragma once

#include "host/show/pixel_aspect.h"

struct PictureRect {
  int X, Y, W, H;
  bool operator==(const PictureRect&) const = default;
};

// The picture's shape on screen: 320x200 with square pixels, 320x240 (4:3)
// as on VGA.
int PictureHeightUnits(PixelAspect Aspect);

// The window size at Scale, before the user resizes it.
void WindowSizeAt(int Scale, PixelAspect Aspect, int& W, int& H);

// The largest whole Scale (1..16) whose window fits a desktop of
// DesktopW x DesktopH; 3 when the desktop size is unknown (0 or less).
int DefaultScale(int DesktopW, int DesktopH, PixelAspect Aspect);

// The first window, on a desktop whose usable area (without panels and
// docks) is Usable: Scale times 320x200 (0: the largest whole scale that
// fits), but never larger than the usable area: a scale too large for it
// gives way to the largest that fits, and where not even scale 1 fits, to
// the largest rectangle of the picture's shape that does. Centred on the
// usable area. An unknown area (0 or less wide or tall) takes Scale, or 3,
// at the area's origin.
PictureRect FirstWindow(int Scale, PixelAspect Aspect, const PictureRect& Usable);

// The largest rectangle of the picture's shape in an OutW x OutH area,
// centred; the rest is black.
PictureRect FitPicture(int OutW, int OutH, PixelAspect Aspect);

// The largest drawing area the picture is drawn in, per side: past it the
// drawing buffers alone would take gigabytes (a 20000x20000 window took
// 3.4 GB) or fail inside the graphics driver (32767x32767). A window
// resized beyond it is drawn once it is shrunk back to it.
inline constexpr int kLargestOutputSide = 8192;

// The window size whose drawing area fits kLargestOutputSide on each side,
// for a W x H window drawn in an OutW x OutH area (larger with a display
// scale): W and H as they are where the area fits, else shrunk in the ratio
// the area must shrink, each side on its own.
void BoundWindowSize(int OutW, int OutH, int& W, int& H);

// The whole-number enlargement before smooth scaling to Dest: per axis the
// smallest factor that reaches Dest's size, so the smooth pass only ever
// shrinks, limited so that 320*Kx by 200*Ky stays within MaxW x MaxH.
void PrescaleFactors(const PictureRect& Dest, int MaxW, int MaxH, int& Kx, int& Ky);
