/*
 * Holds the light depth codes and zeroes every cell, since later writes only raise them.
 */
#include "shade/light_buffer.h"

std::uint16_t LBuffer[kLightCells];

void InitLBuffer() {
  for (std::int32_t i = 0; i < kLightCells; ++i) LBuffer[i] = 0;
}
