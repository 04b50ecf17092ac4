// A few hundred views that reach every corner of what the renderer does:
// orbits in both angles over both poles, the viewer from 10 to 1000 units
// away, focal lengths from 5 to 505, views cut by the near plane, and a few
// with the light switched off. Tests and benchmarks draw them to compare
// ways of drawing, and to hold the output to a committed checksum list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ViewCase {
  std::string Keys;       // a --keys list applied from the starting view
  bool LightOff = false;  // draw with Light = 0
};

std::vector<ViewCase> ReferenceViews();

// Key codes of a --keys list (the list must be valid).
std::vector<int> KeyCodesOf(const std::string& List);

// Draws one view on a started program: back to the starting view and focal
// length, the keys applied, the window blanked, then one DrawView. Light is
// restored afterwards.
void DrawCase(const ViewCase& View);

// FNV-1a over bytes; the depth buffers are hashed low byte first so that the
// sums do not depend on the machine's byte order.
std::uint64_t HashBytes(const std::uint8_t* Data, std::size_t Size);
std::uint64_t HashCells(const std::uint16_t* Cells, std::size_t Count);

// One line of the checksum list: keys, light flag, frame and ZBuffer sums.
std::string ChecksumLine(const ViewCase& View);
// The LBuffer line, for a started program.
std::string LightBufferLine();
