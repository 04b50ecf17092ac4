#include "fastpath/checked_shading.h"

namespace {

// The polygon's lower bounds, which the bounds were derived with, hold for
// every pixel the pass computed, with the float values' own bounds taken
// off.
bool LowerBoundsHold(const ShadeInputs& S, const CheckedBounds& Bounds, const CheckedLeast& Seen) {
  return Seen.Zl - Bounds.ZlBound >= S.ZlAtLeast &&
         Seen.DlSquared - Bounds.DlSquaredBound >= S.DlSquaredAtLeast;
}

}  // namespace

bool CheckedShadingCovers(const ShadeInputs& S, const PixelBatch& B) {
  return B.Count > 0 && S.SameColor && S.Level0 >= 1 && S.Level0 <= 63 && S.Light && !S.EdgePoint &&
         S.FiniteLightCodes;
}

bool ShadeChecked(CheckedPassFn Pass, const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                  std::uint8_t* Frame) {
  W.Unsures = 0;
  CheckedBounds Bounds;
  if (!CheckedShadingCovers(S, B) || !DeriveCheckedBounds(S, B, Bounds)) return false;
  const CheckedLeast Seen = Pass(CheckedConstantsOf(S, Bounds), B, W, Frame);
  if (LowerBoundsHold(S, Bounds, Seen)) return true;
  // Once more with the lower bounds the pixels themselves gave. The wider
  // bounds may let a group count that the first pass skipped, and its
  // pixels break them again: then the batch goes exact.
  ShadeInputs Again = S;
  Again.ZlAtLeast = Seen.Zl - Bounds.ZlBound;
  Again.DlSquaredAtLeast = Seen.DlSquared - Bounds.DlSquaredBound;
  if (!DeriveCheckedBounds(Again, B, Bounds)) return false;
  return LowerBoundsHold(Again, Bounds, Pass(CheckedConstantsOf(Again, Bounds), B, W, Frame));
}
