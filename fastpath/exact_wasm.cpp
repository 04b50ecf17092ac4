// The exact kernels two pixels at a time with WebAssembly SIMD.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/exact_kernel.h"
#include "fastpath/lanes_wasm.h"

void ShadePixelsWasm(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame) {
  exact_kernel::ShadePixels<wasm_lanes::Exact>(S, B, W, Frame);
}

void DepthCodesWasm(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt) {
  exact_kernel::DepthCodes<wasm_lanes::Exact>(H, n, Unclamped, Code, HiddenAt);
}

void OfferLightCodesWasm(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  exact_kernel::OfferLightCodes<wasm_lanes::Exact>(H, n, Unclamped, Cells);
}
