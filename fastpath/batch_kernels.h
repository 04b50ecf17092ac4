// What a batched render path runs: one entry of the dispatch table
// (fastpath/render_path.cpp) per path, each naming the kernels of one
// instruction set.
#pragma once

#include <cstdint>

#include "fastpath/pixel_batch.h"
#include "fastpath/run_values.h"

using DepthCodesFn = void (*)(const double*, int, bool, std::uint16_t*, std::uint16_t*);
using OfferLightCodesFn = void (*)(const double*, int, bool, std::uint16_t*);
using ShadeFn = void (*)(const ShadeInputs&, const PixelBatch&, ShadeScratch&, std::uint8_t*);
using ClosedFormRunFn = bool (*)(const ClosedFormRun&, const RunTarget&, int&);
using CheckedShadeFn = bool (*)(const ShadeInputs&, const PixelBatch&, ShadeScratch&,
                                std::uint8_t*);

struct BatchKernels {
  DepthCodesFn DepthCodes;            // the summed runs' depth codes
  OfferLightCodesFn OfferLightCodes;  // the light runs' cells
  ShadeFn ShadePixels;                // a batch shaded exactly
  // The runs of one colour in closed form and the checked shading, or both
  // null: every run summed and every batch shaded exactly.
  ClosedFormRunFn ClosedFormRun;
  CheckedShadeFn ShadeChecked;
};
