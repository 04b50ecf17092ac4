// What the command line says about the terminal picture.
#pragma once

#include "host/terminal/colour_depth.h"

// --terminal-graphics: Auto asks the terminal whether it shows sixel images.
enum class TerminalGraphics { Auto, Sixel, Blocks };

struct TerminalSettings {
  ColourDepth Colours = ColourDepth::Direct;  // for the half blocks
  TerminalGraphics Graphics = TerminalGraphics::Auto;
  bool SquarePixels = false;  // --aspect square; else the VGA screen's 4:3
};
