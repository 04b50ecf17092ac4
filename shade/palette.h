// The palette: four ramps of 64 levels (grey, red, green, blue), level 63
// the brightest, register 0 white.
#pragma once

void SetColor();
