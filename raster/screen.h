// Pixel and line output to the mode 13h frame buffer.
#pragma once

#include <cstdint>

// One pixel. No bounds check: callers keep X in 0..319 and Y in 0..199.
// Only the low 8 bits of Color reach the frame buffer.
void SetPlot(std::uint16_t X, std::uint16_t Y, int Color);

// A line from (X1, Y1) to (X2, Y2), both ends drawn, its colour running
// evenly from Color1 to Color2.
void Line(int X1, int Y1, int Color1, int X2, int Y2, int Color2);
