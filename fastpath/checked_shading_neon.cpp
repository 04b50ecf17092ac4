// The checked shading eight pixels at a time with NEON, each
// group's eight floats in two registers.
#include <cstdint>

#include "fastpath/checked_kernel.h"
#include "fastpath/checked_shading.h"
#include "fastpath/lanes_neon.h"

CheckedLeast CheckedPassNeon(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame) {
  return checked_kernel::CheckedPass<neon_lanes::Checked>(K, B, W, Frame);
}
