// The exact kernels two pixels at a time with NEON.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/exact_kernel.h"
#include "fastpath/lanes_neon.h"

void ShadePixelsNeon(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame) {
  exact_kernel::ShadePixels<neon_lanes::Exact>(S, B, W, Frame);
}

void DepthCodesNeon(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt) {
  exact_kernel::DepthCodes<neon_lanes::Exact>(H, n, Unclamped, Code, HiddenAt);
}

void OfferLightCodesNeon(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  exact_kernel::OfferLightCodes<neon_lanes::Exact>(H, n, Unclamped, Cells);
}
