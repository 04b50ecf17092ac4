// The test picture of terminal_probe: every palette register a colour of
// its own, fine detail everywhere, and a block that moves one place with
// each key, so that a key changes only some of the cells.
#pragma once

#include <cstdint>

#include "pc/screen_size.h"

inline void ProbeFrame(int Step, std::uint8_t (&Pixels)[kScreenPixels],
                       std::uint8_t (&Palette)[256][3]) {
  for (int n = 0; n < 256; ++n) {
    Palette[n][0] = static_cast<std::uint8_t>(n & 63);
    Palette[n][1] = static_cast<std::uint8_t>((n >> 6) * 21);
    Palette[n][2] = static_cast<std::uint8_t>((n * 7) & 63);
  }
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      Pixels[y * kScreenWidth + x] =
          static_cast<std::uint8_t>(((x / 4) * 3 + (y / 3) * 5 + (x ^ y)) & 255);
  const int x0 = (Step * 23) % 280, y0 = (Step * 17) % 170;
  for (int y = y0; y < y0 + 30; ++y)
    for (int x = x0; x < x0 + 40; ++x)
      Pixels[y * kScreenWidth + x] = static_cast<std::uint8_t>((Step * 41 + 5) & 255);
}
