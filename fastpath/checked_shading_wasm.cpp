// The checked shading eight pixels at a time with WebAssembly SIMD, each
// group's eight floats in two registers.
#include <cstdint>

#include "fastpath/checked_kernel.h"
#include "fastpath/checked_shading.h"
#include "fastpath/lanes_wasm.h"

CheckedLeast CheckedPassWasm(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame) {
  return checked_kernel::CheckedPass<wasm_lanes::Checked>(K, B, W, Frame);
}
