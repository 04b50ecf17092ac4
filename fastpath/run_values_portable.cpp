// The closed-form run values and depth tests one pixel at a time in plain
// C++: the portable form of ClosedFormRunAvx2 (fastpath/run_values_avx2.cpp),
// with its operations on the same operands, which the kernel checker holds
// it to. No path runs it.
#include <cmath>
#include <cstdint>

#include "fastpath/run_values.h"

namespace {

// As in the AVX2 form: the hold beyond which every code is a clamp, and
// the range that needs no hold.
constexpr double kHoldAt = 70000;
constexpr double kNoHold = 65536;

// The vector instructions' rules: the second operand when unordered.
double Min(double a, double b) { return a < b ? a : b; }
double Max(double a, double b) { return a > b ? a : b; }

// A conversion that truncates, with the vector instruction's answer
// (the least 32-bit integer) to a value beyond 32 bits or NaN.
std::int32_t Truncate(double x) {
  return x >= -2147483648.0 && x < 2147483648.0 ? static_cast<std::int32_t>(x) : INT32_MIN;
}

// Signed 32-bit to unsigned 16-bit, saturating: OkrSimU's clamps.
std::uint16_t Saturate(std::int32_t c) {
  return static_cast<std::uint16_t>(c < 0 ? 0 : c > 65535 ? 65535 : c);
}

}  // namespace

bool ClosedFormRunPortable(const ClosedFormRun& R, const RunTarget& Target,
                           int& NeighbourDecidedCount) {
  const double Low = R.H < R.H1 ? R.H : R.H1, High = R.H < R.H1 ? R.H1 : R.H;
  const bool Held = !(Low > -kNoHold && High < kNoHold);
  const double SureWithin = 0.5 - R.HPlus2000Bound;
  const auto Nearest = [&](int k) {
    double x = R.H + k * R.DH;
    if (Held) x = Max(Min(x, kHoldAt), -kHoldAt);
    return x;
  };
  // Every code sure, or nothing written.
  for (int k = 0; k < R.Count; ++k) {
    const double x = Nearest(k), I = std::nearbyint(x);
    if (!(std::fabs(x - I) < SureWithin)) return false;
  }
  PixelBatch& B = *Target.Pixels;
  int Count = 0;
  for (int k = 0; k < R.Count; ++k) {
    const int j = Target.Start + k;
    B.HF[j] = static_cast<float>(R.H + k * R.DH);
    B.XstF[j] = static_cast<float>(R.Xst + k * R.DX);
    B.RowF[j] = static_cast<float>(R.Row);
    B.Offset[j] = static_cast<std::uint16_t>(R.Offset + k);
    const std::int32_t c = Truncate(std::nearbyint(Nearest(k)));
    const std::uint16_t Code = Saturate(c);
    const std::uint16_t HiddenAt =
        Saturate(static_cast<std::int32_t>(static_cast<std::uint32_t>(c) + 2000u));
    B.Code[j] = Code;
    B.HiddenAt[j] = HiddenAt;
    const std::uint16_t Old = Target.Z[k];
    Target.CellsBefore[k] = Old;
    const bool Nearer = Old < Code;
    if (Nearer)
      Target.Z[k] = Code;
    else if (Old < HiddenAt)
      Target.NeighbourDecided[Count++] = k;
    B.Visible[j] = Nearer ? 1 : 0;
  }
  NeighbourDecidedCount = Count;
  return true;
}
