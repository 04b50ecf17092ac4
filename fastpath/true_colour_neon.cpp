// The 32-bit colour conversion with NEON: four pixels gathered
// into one 16-byte store.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/lanes_neon.h"
#include "fastpath/true_colour_kernel.h"

void IndexedToPixelsNeon(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out) {
  true_colour_kernel::IndexedToPixels<neon_lanes::Colour>(In, n, Lookup, Out);
}
