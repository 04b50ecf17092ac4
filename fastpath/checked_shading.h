// The checked shading: the palette indices of a batch of one colour settled
// in single precision, eight pixels at a time, wherever a proven error bound
// keeps the per-pixel code's double result on the same side of each of its
// five decisions (fastpath/README.md has the table this code follows).
//
// Data and declarations only: the pass is compiled for AVX2 alone, and for
// NEON and WebAssembly SIMD (fastpath/checked_kernel.h); its portable form
// serves as the kernel checker's reference.
#pragma once

#include <cstdint>

#include "fastpath/pixel_batch.h"

// The most that the float value and the per-pixel code's double value of
// each decision's quantity may together lie from its real value, for a batch
// (DeriveCheckedBounds, fastpath/checked_bounds.cpp).
struct CheckedBounds {
  double LevelBound;               // 1: the dimmed level
  double CellXBound, CellYBound;   // 2: the light-buffer cell coordinates
  double DepthRangeBound;          // 3: the light depth against its limits
  double LightCodeBound;           // 4: the light depth code
  double DotBound;                 // the angle term's numerator (its sign)
  double LightTermBound;           // 5: the light term
  double ZlBound, DlSquaredBound;  // the float light depth and squared light distance
  double ZlMost;                   // the float light depth is at most this
};

// What one checked pass reads: the inputs rounded to float, and each
// decision's threshold, rounded so that it only ever narrows what it
// settles.
struct CheckedConstants {
  float KA, KB, RFokus;  // RFokus: 1 / Fokus
  float EtoL[4][3];      // the columns of the light coordinates
  float XeLight, YeLight, ZeLight;
  float A, B, C;  // the polygon's unit normal
  float FokusL, KLA;
  float Level0x100000, RGB;
  // 1, 2 and 5: a value settles its rounding where it lies within this of
  // the nearest whole number (1/2 less the bound).
  float LevelSureWithin, CellXSureWithin, CellYSureWithin, LightTermSureWithin;
  // 3: the light depth surely within its range, or surely outside it.
  float SurelyInLow, SurelyInHigh, SurelyOutLow, SurelyOutHigh;
  // 3 for the whole batch: the polygon's lower bound on the light depth
  // (which the pass checks on its pixels) and the batch's upper bound lie
  // within SurelyInLow .. SurelyInHigh, and so does every pixel's.
  bool DepthSurelyIn;
  // 4: KLA / Zl plus these are the codes at or above which a cell surely
  // shadows, and below which it surely lights.
  float SureShadowOffset, SureLightOffset;
  // The angle term's numerator below this: the light term is surely 0.
  float SurelyUnlitBelow;
  const std::uint16_t* LBuffer;
};

// The least light depth and squared light distance that a pass computed,
// in floats: the polygon's lower bounds must hold for them.
struct CheckedLeast {
  float Zl, DlSquared;
};

// One pass over B: writes the palette index of every visible pixel whose
// decisions it settles, and lists the others in W.Unsure.
using CheckedPassFn = CheckedLeast (*)(const CheckedConstants& K, const PixelBatch& B,
                                       ShadeScratch& W, std::uint8_t* Frame);
CheckedLeast CheckedPassAvx2(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame);
CheckedLeast CheckedPassNeon(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame);
CheckedLeast CheckedPassWasm(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame);
// The same pass lane by lane in plain C++, for the kernel checker.
CheckedLeast CheckedPassPortable(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                                 std::uint8_t* Frame);

// Whether the checked shading covers the batch at all: one colour of level
// 1..63, the light on, a polygon (not an edge) and finite light codes.
bool CheckedShadingCovers(const ShadeInputs& S, const PixelBatch& B);

// The bounds for a batch; false where its values or ranges pass their caps
// or a bound comes out too large to settle anything. Then the thresholds
// those bounds give (fastpath/checked_bounds.cpp).
bool DeriveCheckedBounds(const ShadeInputs& S, const PixelBatch& B, CheckedBounds& Bounds);
CheckedConstants CheckedConstantsOf(const ShadeInputs& S, const CheckedBounds& Bounds);

// The checked shading of a batch with Pass: false when it covers none of it
// (the caller shades it all exactly). Otherwise every visible pixel is
// written but those in W.Unsure[0 .. W.Unsures - 1], which the caller
// shades by the per-pixel code (fastpath/checked_shading.cpp).
bool ShadeChecked(CheckedPassFn Pass, const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                  std::uint8_t* Frame);
