// The kernels of the batched render paths, each instruction set's own, and
// what one path runs: an entry of the dispatch table in
// fastpath/render_path.cpp.
//
// Declarations only: the files compiled for AVX2 include this header. Each
// kernel has a portable form and one for each instruction set that speeds
// it up: SSE2 and AVX2 on x86-64, NEON on 64-bit ARM, WebAssembly SIMD.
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
void DepthCodesNeon(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt);
void DepthCodesWasm(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                    std::uint16_t* HiddenAt);

// The light buffer's write for one run: Cells[k] = max(Cells[k],
// OkrSimU(H[k])) for k < n. H must have room for kBatchLanes entries past
// n. Unclamped: no code reaches a clamp of OkrSimU, every H lying in
// [0, 65535].
using OfferLightCodesFn = void (*)(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesPortable(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesSse2(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesAvx2(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesNeon(const double* H, int n, bool Unclamped, std::uint16_t* Cells);
void OfferLightCodesWasm(const double* H, int n, bool Unclamped, std::uint16_t* Cells);

// Shades the visible pixels of B exactly and writes each one's palette
// index (its low 8 bits, as SetPlot does) to Frame[Offset]. Entries Count ..
// Count + kBatchLanes - 1 must hold harmless values with Visible 0: wider
// paths compute them and drop the results. As the drawer fills a batch,
// the offsets increase along it, and a visible pixel's H lies above
// -1999.5 (it passed the depth test against a cell of 0 or more).
using ShadeFn = void (*)(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsNeon(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsWasm(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);

// The depth tests of a summed run against its cells Z[0 .. n), in drawing
// order: a pixel nearer than its cell (Z[k] < Code[k]) is drawn, Visible[k]
// 1, and the cell takes its code; one 2000 or more behind (Z[k] >=
// HiddenAt[k]) is not, Visible 0. Those in between are decided by their
// neighbours: they get Visible 0 and are listed in NeighbourDecided,
// ascending, for the caller; the count is returned. CellsBefore[k] takes
// what cell k held before the run. No cell past the run is touched.
using DepthTestRunFn = int (*)(std::uint16_t* Z, int n, const std::uint16_t* Code,
                               const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                               std::uint16_t* CellsBefore, int* NeighbourDecided);
int DepthTestRunPortable(std::uint16_t* Z, int n, const std::uint16_t* Code,
                         const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                         std::uint16_t* CellsBefore, int* NeighbourDecided);
int DepthTestRunSse2(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided);
int DepthTestRunNeon(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided);
int DepthTestRunWasm(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided);

// A picture of 8-bit indices in 32-bit colour: Out[k] = Lookup[In[k]] for
// k < n (the frame through its palette, a buffer's grey levels). Nothing
// past Out[n - 1] is written.
using IndexedToPixelsFn = void (*)(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                                   std::uint32_t* Out);
void IndexedToPixelsPortable(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                             std::uint32_t* Out);
void IndexedToPixelsSse2(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out);
void IndexedToPixelsNeon(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out);
void IndexedToPixelsWasm(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                         std::uint32_t* Out);

using ClosedFormRunFn = bool (*)(const ClosedFormRun& R, const RunTarget& Target,
                                 int& NeighbourDecidedCount);

struct BatchKernels {
  DepthCodesFn DepthCodes;            // the summed runs' depth codes
  OfferLightCodesFn OfferLightCodes;  // the light runs' cells
  ShadeFn ShadePixels;                // a batch shaded exactly
  DepthTestRunFn DepthTestRun;        // the summed runs' depth tests
  IndexedToPixelsFn IndexedToPixels;  // the frame in 32-bit colour, for the back ends
  // The runs of one colour in closed form and the checked shading, or both
  // null: every run summed and every batch shaded exactly.
  ClosedFormRunFn ClosedFormRun;
  CheckedPassFn CheckedPass;
};
