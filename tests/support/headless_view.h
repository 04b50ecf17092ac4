// The views of the headless program, for the tests that compare what
// another back end shows with them.
#pragma once

#include <cstdint>
#include <string>

#include "pc/screen_size.h"

// A 320x200 frame kept as its own pixels and palette.
struct KeptFrame {
  std::uint8_t Pixels[kScreenPixels] = {};
  std::uint8_t Palette[256][3] = {};
};

// The view headless shadowcube shows when it reads Esc after Keys (a --keys
// list; "" for none): its --screenshot, read back. A run that fails, or a
// screenshot that does not read, fails the test.
KeptFrame HeadlessView(const std::string& Keys);
