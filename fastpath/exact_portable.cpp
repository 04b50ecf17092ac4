// The exact kernels one pixel at a time in plain C++, for machines without a
// vector path (and the web build).
#include <cmath>
#include <cstdint>
#include <cstring>

#include "fastpath/batch_kernels.h"
#include "fastpath/exact_kernel.h"

namespace {

// A pack of one lane, through which the shared kernel templates become ordinary scalar loops: a
// mask is a bool, a group is a single pixel, and the entry points below just instantiate the
// templates with it.
struct Lane {
  using V = double;
  using M = bool;
  static constexpr int kLanes = 1;
  // Floor here goes through a 32-bit integer, so RoundOnly has to clamp its argument first; an
  // out-of-range conversion would be undefined.
  static constexpr bool kFloorAll = false;
  static V Set(double x) { return x; }
  static V Load(const double* p) { return *p; }
  static V Add(V a, V b) { return a + b; }
  static V Sub(V a, V b) { return a - b; }
  static V Mul(V a, V b) { return a * b; }
  static V Div(V a, V b) { return a / b; }
  static V Sqrt(V a) { return std::sqrt(a); }
  // The vector instructions' rules: the second operand when unordered.
  static V Min(V a, V b) { return a < b ? a : b; }
  // Operand order matters: RoundHalfDown's Min(D, High) turns a NaN into High before Floor
  // converts it, and DimByTable's Max(s, Hi) keeps Hi when s is NaN.
  static V Max(V a, V b) { return a > b ? a : b; }
  static M Gt(V a, V b) { return a > b; }
  static M Lt(V a, V b) { return a < b; }
  static M Ge(V a, V b) { return a >= b; }
  static M Le(V a, V b) { return a <= b; }
  static M Unordered(V a, V b) { return a != a || b != b; }
  static M And(M a, M b) { return a && b; }
  static V Keep(M m, V a) { return m ? a : 0; }  // a where m holds, else 0
  static bool Any(M m) { return m; }
  static bool All(M m) { return m; }
  static bool AnyVisible(const std::uint8_t* v) { return v[0] != 0; }
  static bool AllVisible(const std::uint8_t* v) { return v[0] != 0; }
  static double MinLane(V a) { return a; }
  static double MaxLane(V a) { return a; }
  static void Store(double* p, V a) { *p = a; }
  static void StoreMask(double* p, M m) { *p = m ? 1 : 0; }
  static M LoadMask(const double* p) { return *p != 0; }
  static V Select(M m, V t, V f) { return m ? t : f; }
  // |a| < 2^31.
  static V Trunc(V a) { return static_cast<double>(static_cast<std::int32_t>(a)); }
  // Truncation rounds negative fractions up, hence the correction: -2.5 truncates to -2, which is
  // greater, so the result is -3.
  static V Floor(V a) {
    const V t = Trunc(a);
    return t > a ? t - 1 : t;
  }
  // Lanes that fail the probe arrive with index 0, so the read stays in the buffer for them too.
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    return Cells[static_cast<std::int32_t>(Index)];
  }
  static void StoreInt32(V a, std::int32_t* Out) { *Out = static_cast<std::int32_t>(a); }
  static void StoreBytes(V a, std::uint8_t* Out) {
    *Out = static_cast<std::uint8_t>(static_cast<std::int32_t>(a) & 0xFF);
  }
  static void StoreUint16(V a, std::uint16_t* Out) { *Out = static_cast<std::uint16_t>(a); }
  // a holds a whole number 0..65535.
  static void MaxUint16(V a, std::uint16_t* Cell) {
    const auto u = static_cast<std::uint16_t>(a);
    if (*Cell < u) *Cell = u;
  }
};

}  // namespace

void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame) {
  // With one lane the offset difference is 0, equal to L - 1, so every visible pixel is written by
  // StoreBytes.
  exact_kernel::ShadePixels<Lane>(S, B, W, Frame);
}

void DepthCodesPortable(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                        std::uint16_t* HiddenAt) {
  exact_kernel::DepthCodes<Lane>(H, n, Unclamped, Code, HiddenAt);
}

void OfferLightCodesPortable(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  // Steps of one leave no remainder, so the template's scratch row is never used.
  exact_kernel::OfferLightCodes<Lane>(H, n, Unclamped, Cells);
}
