// What getch() hands a back end and the frame observer with each view: the
// picture and its palette, the two depth buffers behind it and the view in
// numbers. The program fills it in as it draws a view; whoever is shown it
// reads everything from here and never from the program's own tables.
#pragma once

#include <cstdint>

#include "pc/screen_size.h"

// How the figure lay against the view's depth limits, counted by the depth
// clipping as it clipped the view: every corner of every polygon (before the
// back faces are dropped) and both ends of every edge, in eye space.
struct DepthReach {
  int Points = 0;  // corners and edge ends
  int Beyond = 0;  // of them, beyond the far limit
  int Nearer = 0;  // of them, nearer than the near limit
};

struct ViewNumbers {
  // The viewer's angles in degrees, as the keys turn them: they run a step
  // past 0 and 360 before they wrap (-10 is 350, 370 is 10).
  double Azimuth = 0;
  double Polar = 0;  // from straight above
  double Distance = 0;
  double Focal = 0;
  DepthReach Reach = {};
};

struct Frame {
  const std::uint8_t* Pixels;        // kScreenPixels palette indices, row-major
  const std::uint8_t (*Palette)[3];  // 256 registers of 6-bit components
  // Behind the picture; null in a frame that is a picture only. Depth codes
  // are larger nearer, 0 where nothing was drawn.
  const std::uint16_t* Depth = nullptr;  // kScreenPixels codes, row-major, cell for pixel
  const std::uint16_t* Light = nullptr;  // the figure as the light sees it, row-major
  int LightSize = 0;                     // Light is LightSize x LightSize cells
  ViewNumbers View = {};
};
