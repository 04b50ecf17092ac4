// Rounding and determinant helpers. Every double that becomes a pixel
// position, colour level, palette component or depth cell passes through
// OkrSim or OkrSimU.
#pragma once

#include <cmath>
#include <cstdint>

// Nearest whole number with an exact half going down (2.5 -> 2,
// -2.5 -> -3), clamped to -32768..32767. NaN, which no sound input produces,
// gives 0 so that no undefined conversion can follow.
inline std::int16_t OkrSim(double D) {
  double I = std::floor(D);
  if (D - I > 0.5) I = I + 1;
  if (I > 32767) return 32767;
  if (I < -32768) return -32768;
  if (I != I) return 0;
  return static_cast<std::int16_t>(I);
}

// The same rounding, clamped to 0..65535.
inline std::uint16_t OkrSimU(double D) {
  double I = std::floor(D);
  if (D - I > 0.5) I = I + 1;
  if (I > 65535) return 65535;
  if (I < 0) return 0;
  if (I != I) return 0;
  return static_cast<std::uint16_t>(I);
}

inline int Abs(int I) { return I < 0 ? -I : I; }

// Expansion along the first row, in exactly this grouping.
inline double Determ(double d11, double d12, double d13, double d21, double d22, double d23,
                     double d31, double d32, double d33) {
  return (d22 * d33 - d32 * d23) * d11 - (d21 * d33 - d31 * d23) * d12 +
         (d21 * d32 - d31 * d22) * d13;
}
