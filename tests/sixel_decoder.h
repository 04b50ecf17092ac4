// libsixel's decoder, for the tests: sixel data (from DCS to ST) back to
// palette indices and the registers' colours in 8-bit RGB.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct DecodedSixel {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> Indices;
  std::vector<std::uint8_t> Palette;  // 3 bytes a register, up to the highest one used
};

// False with the reason in Error when libsixel cannot decode Data.
bool DecodeSixel(std::string_view Data, DecodedSixel& Out, std::string& Error);
