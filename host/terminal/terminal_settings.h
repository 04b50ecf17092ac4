// The terminal picture as the command line and the environment make it.
#pragma once

#include "host/show/backend_settings.h"
#include "host/terminal/colour_depth.h"

struct TerminalSettings {
  ColourDepth Colours = ColourDepth::Direct;  // for the half blocks
  TerminalGraphics Graphics = TerminalGraphics::Auto;
  bool SquarePixels = false;  // --aspect square; else the VGA screen's 4:3
};
