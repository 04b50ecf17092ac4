// OkrSim and OkrSimU without the library's floor, for the fast paths'
// inner loops; each equals its model for every double.
#pragma once

#include <cstdint>

// Every D at or below -32768 rounds to -32768 or below, so to -32768 after
// the clamp, and every D at or above 32767 to 32767. In between, the
// truncation toward zero, less one where it lies above D, is the floor, and
// D minus it is exact, as in OkrSim.
inline std::int16_t OkrSimFast(double D) {
  if (!(D > -32768)) return D != D ? 0 : -32768;
  if (D >= 32767) return 32767;
  const auto T = static_cast<std::int32_t>(D);
  const std::int32_t I = T - (D < T ? 1 : 0);
  return static_cast<std::int16_t>(D - I > 0.5 ? I + 1 : I);
}

// For D >= 0 the truncation toward zero is the floor, and D minus it is
// exact, as in OkrSimU; every D below 0 rounds to 0 there (a fraction above
// one half lifts -1 to 0 at most), and so does NaN.
inline std::uint16_t OkrSimUFast(double D) {
  if (!(D >= 0)) return 0;
  if (D >= 65535) return 65535;
  const auto I = static_cast<std::int32_t>(D);
  return static_cast<std::uint16_t>(D - I > 0.5 ? I + 1 : I);
}
