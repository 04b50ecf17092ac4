// The light buffer: the figure's depth as the point light sees it, built
// once at start-up by the light pass (raster/light_pass.h) and read by the
// shadow test.
#pragma once

#include <cstdint>

#include "scene/numeric.h"
#include "scene/records.h"

// 300x300 light depth codes, larger nearer the light; 0 lights everything.
extern std::uint16_t LBuffer[kLightCells];

void InitLBuffer();

// Keeps the nearest surface per cell, with no tolerance: an equal code
// changes nothing. The shadow test adds the tolerance when it looks up.
inline void WriteLBuffer(std::int32_t Index, double H) {
  const std::uint16_t u = OkrSimU(H);
  if (LBuffer[Index] < u) LBuffer[Index] = u;
}
