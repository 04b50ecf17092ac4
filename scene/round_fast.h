// OkrSimU without the library's floor, for the fast paths' inner loops.
// For D >= 0 the truncation toward zero is the floor, and D minus it is
// exact, as in OkrSimU; every D below 0 rounds to 0 there (a fraction above
// one half lifts -1 to 0 at most), and so does NaN. So the result equals
// OkrSimU(D) for every double.
#pragma once

#include <cstdint>

inline std::uint16_t OkrSimUFast(double D) {
  if (!(D >= 0)) return 0;
  if (D >= 65535) return 65535;
  const auto I = static_cast<std::int32_t>(D);
  return static_cast<std::uint16_t>(D - I > 0.5 ? I + 1 : I);
}
