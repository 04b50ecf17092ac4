// A build without libsixel: no sixel images, the half blocks always.
#include "host/terminal/sixel_picture.h"

struct SixelEncoder::State {};

SixelEncoder::SixelEncoder() = default;
SixelEncoder::~SixelEncoder() = default;

bool SixelEncoder::Available(std::string& Error) {
  Error = "this build has no sixel graphics (it was built without libsixel)";
  return false;
}

bool SixelEncoder::Encode(const std::vector<std::uint8_t>&, int, int, const std::uint8_t (*)[3],
                          std::string&, std::string& Error) {
  return Available(Error);
}
