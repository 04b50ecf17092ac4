#include "fastpath/run_values.h"

#include <cmath>

#include "scene/depth_code.h"

namespace {

// Half an ulp of x is at most 2^-53 |x|, and 2^-1075 below the normal
// numbers: kTiny is far above the latter.
constexpr double kHalfUlp = 0x1p-53, kTiny = 0x1p-1000;
// Larger magnitudes are not taken in closed form (nor NaN).
constexpr double kMaxMagnitude = 0x1p40;
// A column's sum and closed form lie within Count + 3 half ulps of the
// largest sum of each other: one for each of the at most Count - 1
// additions before it, 2 for the closed form's product (|k DH| <= 2 MH) and
// 1 for its sum, and one spare.
constexpr int kClosedFormHalfUlps = 3;
// 1% covers the sums' own stray from MH, the largest end.
constexpr double kWiden = 1.01;

}  // namespace

bool ClosedFormOf(double H, double DH, double Xst, double DX, double Row, int Offset, int Count,
                  ClosedFormRun& Out) {
  const double H1 = H + (Count - 1) * DH, X1 = Xst + (Count - 1) * DX;
  const double H0a = std::fabs(H), H1a = std::fabs(H1), X0a = std::fabs(Xst), X1a = std::fabs(X1);
  if (!(H0a < kMaxMagnitude && H1a < kMaxMagnitude && X0a < kMaxMagnitude && X1a < kMaxMagnitude))
    return false;
  const double MH = H0a > H1a ? H0a : H1a, MX = X0a > X1a ? X0a : X1a;
  // The k-th sum strays from H + k DH by at most k half ulps of the
  // largest sum, the closed form by the half ulps of its product and sum.
  const double HBound = ((Count + kClosedFormHalfUlps) * MH * kHalfUlp + kTiny) * kWiden;
  const double XstBound = ((Count + kClosedFormHalfUlps) * MX * kHalfUlp + kTiny) * kWiden;
  // H + 2000, summed or closed form, rounds once more in each.
  const double HPlus2000Bound = HBound + ((MH + kDepthTolerance) * 2 * kHalfUlp + kTiny) * kWiden;
  Out = {H, DH, Xst, DX, Row, Offset, Count, HBound, HPlus2000Bound, XstBound, H1, X1};
  return true;
}
