#include "raster/zbuffer.h"

#include <cstring>

std::uint16_t ZBuffer[kScreenCells];

void InitZBuffer() { std::memset(ZBuffer, 0, sizeof ZBuffer); }
