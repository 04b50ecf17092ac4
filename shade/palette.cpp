/*
 * Fills the 256 palette registers as four ramps of 64, at i * 64 + j, so a colour's upper two bits
 * choose the ramp and its lower six the level.
 */
#include "shade/palette.h"

#include "pc/vga.h"
#include "scene/numeric.h"

namespace {

int AtMost63(int v) { return v > 63 ? 63 : v; }

}  // namespace

void SetColor() {
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 64; ++j) {
      // Lifts the dark levels most: j = 10 gives 10 * 25 / 11 = 22.7, stored as 23; from j = 50
      // the product rounds past 63 and is capped.
      const double Coef = static_cast<double>(j + 15) / (j + 1);
      const int Main = AtMost63(OkrSim(j * Coef));
      const int Half = OkrSim(j * 0.5);
      int ColorRed = j, ColorGreen = j, ColorBlue = j;
      switch (i) {
        case 1: ColorRed = Main, ColorGreen = Half, ColorBlue = Half; break;
        case 2: ColorRed = Half, ColorGreen = Main, ColorBlue = OkrSim(j * Coef * 0.5); break;
        case 3: ColorRed = Half, ColorGreen = Half, ColorBlue = Main; break;
        default: break;
      }
      const int Numbre = i * 64 + j;
      // Index 0 is the blank screen's colour, and the blank is white.
      if (Numbre == 0) ColorRed = ColorGreen = ColorBlue = 63;
      SetPaletteRegister(Numbre, ColorRed, ColorGreen, ColorBlue);
    }
  }
}
