// The 32-bit colour conversion with WebAssembly SIMD: four pixels gathered
// into one 16-byte store.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/lanes_wasm.h"
#include "fastpath/true_colour_kernel.h"

void IndexedToPixelsWasm(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out) {
  true_colour_kernel::IndexedToPixels<wasm_lanes::Colour>(In, n, Lookup, Out);
}
