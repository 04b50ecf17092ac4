/*
 * Holds the depth cells and resets them to 0, the farthest code.
 */
#include "raster/zbuffer.h"

#include <cstring>

std::uint16_t ZBuffer[kScreenPixels];

void InitZBuffer() { std::memset(ZBuffer, 0, sizeof ZBuffer); }
