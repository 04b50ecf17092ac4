// The kernels of the batched render paths, each instruction set's own, and
// what one path runs: an entry of the dispatch table in
// fastpath/render_path.cpp.
//
// Declarations only: the files compiled for AVX2 include this header.
#pragma once

#include <cstdint>

#include "fastpath/checked_shading.h"
#include "fastpath/pixel_batch.h"
#include "fastpath/run_values.h"

// The two depth codes of each pixel of a run, as TestZBuffer rounds them:
// Code[k] = OkrSimU(H[k]) and HiddenAt[k] = OkrSimU(H[k] + 2000), for k < n.
// H, Code and HiddenAt must have room for kBatchLanes entries past n.
// Unclamped: no code reaches a clamp of OkrSimU, every H lying in
// [0, 63535].
using DepthCodesFn = void (*)(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                              std::uint16_t* HiddenAt);
void DepthCodesPortable(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                        std::uint16_t* HiddenAt);
void DepthCodesSse2(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt);
void DepthCodesAvx2(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt);

// The light buffer's write for one run: Cells[k] = max(Cells[k],
// OkrSimU(H[k])) for k < n. H must have room for kBatchLanes entries past
// n. Unclamped: no code reaches a clamp of OkrSimU, every H lying in
// [0, 65535].
using OfferLightCodesFn = void (*)(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesPortable(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesSse2(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesAvx2(const double* H, int n, bool Unclamped, std::uint16_t* Cells);

// Shades the visible pixels of B exactly and writes each one's palette
// index (its low 8 bits, as SetPlot does) to Frame[Offset]. Entries Count ..
// Count + kBatchLanes - 1 must hold harmless values with Visible 0: wider
// paths compute them and drop the results.
using ShadeFn = void (*)(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);

using ClosedFormRunFn = bool (*)(const ClosedFormRun& R, const RunTarget& Target,
                                 int& NeighbourDecidedCount);

struct BatchKernels {
  DepthCodesFn DepthCodes;            // the summed runs' depth codes
  OfferLightCodesFn OfferLightCodes;  // the light runs' cells
  ShadeFn ShadePixels;                // a batch shaded exactly
  // The runs of one colour in closed form and the checked shading, or both
  // null: every run summed and every batch shaded exactly.
  ClosedFormRunFn ClosedFormRun;
  CheckedPassFn CheckedPass;
};
