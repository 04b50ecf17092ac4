// The terminal picture as the command line and the environment make it.
#pragma once

#include "host/show/backend_settings.h"
#include "host/terminal/colour_depth.h"

struct TerminalSettings {
  ColourDepth Colours = ColourDepth::Direct;  // for the half blocks
  TerminalGraphics Graphics = TerminalGraphics::Auto;
  bool SquarePixels = false;  // --aspect square; else the VGA screen's 4:3
  bool Dither = true;         // ordered dithering of 256 or 16 colours
};

// Whether the half blocks are dithered, by --dither and the depth: 24-bit
// colour never is, and with Auto the 16 colours are (without it the
// figure's greens and much of its shading are lost) but not the 256, whose
// nearest colours are close enough that a pattern of cells, each as large
// as two pixels of a full-size picture, shows more than it hides.
inline bool DithersAt(DitherChoice Choice, ColourDepth Depth) {
  if (Depth == ColourDepth::Direct || Choice == DitherChoice::None) return false;
  return Choice == DitherChoice::Ordered || Depth != ColourDepth::Xterm256;
}
