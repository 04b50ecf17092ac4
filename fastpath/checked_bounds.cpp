// The checked shading's error bounds and thresholds for a batch, in plain
// doubles: built for every machine, never with -mavx2. Each bound carries
// the errors of its inputs through the float formula's steps (a sum adds
// absolute errors, a product or a quotient relative ones) plus u times the
// magnitude of each rounded result; fastpath/README.md has the argument
// and the reason for every constant below.
#include <cmath>

#include "fastpath/checked_shading.h"
#include "scene/depth_code.h"
#include "scene/records.h"

namespace {

// u: the relative error of one float operation or conversion from double,
// correctly rounded (2^-24 = 5.96e-8), taken a little above.
constexpr double kFloatRounding = 6.0e-8;
// Every bound is taken 1% wider: that covers the second-order terms the
// first-order sums leave out, and the per-pixel code's own double errors,
// each below a millionth of the float one it stands beside.
constexpr double kWiden = 1.01;
// A magnitude worked out in doubles, taken this much larger to bound the
// real one from above.
constexpr double kUpward = 1e-9;
// Absolute floors added to bounds, whatever their relative terms come to.
constexpr double kBoundFloor = 1e-9;      // the level, the cell, the light term
constexpr double kCodeBoundFloor = 1e-6;  // the light depth code

// Roundings in each chain, in units of u (where one more is taken than the
// chain has, it is spare).
constexpr double kZeRoundings = 4.01;      // H + KB, KA, the quotient; with H a hair below 0
constexpr double kEyeRoundings = 4;        // 1 / Fokus, Ze * (1 / Fokus), the product: 3
constexpr double kSquareSumRoundings = 4;  // three squares and two sums: 3
constexpr double kCarriedRoundings = 3;    // an input error through a product and the sums
constexpr double kLightRoundings = 5;      // a matrix entry and its product, three sums
constexpr double kCellRoundings = 5;       // FokusL, 1 / Zl and two products: 4
constexpr double kCodeRoundings = 4;       // KLA, 1 / Zl, the product: 3
constexpr double kDotRoundings = 5;        // a normal component and its product, two sums: 4

// What a batch may hold: beyond these the bounds are not derived and the
// batch is shaded exactly.
constexpr double kMaxCoefficient = 1e30;  // KA, KB, Fokus: far inside the float range
constexpr double kHBelowZero = 1e-12;     // of KB: H a hair below 0, as a closed-form run leaves it
constexpr double kMaxH = 1e9, kMaxXstOrRow = 1e6, kMaxZl = 1e9, kMaxDlSquared = 1e18;
constexpr double kMaxRunBound = 1e-3;              // how far H and Xst may lie from their sums
constexpr double kMaxDimDenominatorBound = 50000;  // half of De^2 + 100000 at its least
constexpr double kLimitSumRounding = 1e-12;        // of the range limits, their sums with a bound
// Bounds that settle anything: under 1/4, so that a cell coordinate that is
// not settled has two candidate cells only. The light depth code's bound,
// under 100, is folded with the half of its rounding into the constant
// 2000 - KLB, which then moves by less than kFoldedMost.
constexpr double kMaxSettlingBound = 0.25;
constexpr double kMaxLightCodeBound = 100;
constexpr double kFoldedMost = 101;

// Limits rounded to float outward, so that they only narrow what they
// settle: a conversion moves x by at most 2^-24 of itself, so x is first
// moved by twice that, and a hair more.
constexpr double kOutward = 1.2e-7;
float Above(double x) { return static_cast<float>(x + std::fabs(x) * kOutward); }
float Below(double x) { return -Above(-x); }

}  // namespace

bool DeriveCheckedBounds(const ShadeInputs& S, const PixelBatch& B, CheckedBounds& Bounds) {
  const double u = kFloatRounding, w = kWiden;
  if (!B.ValuesFinite) return false;
  if (!(S.KA > 0 && S.KB > 0 && S.Fokus > 0 && S.KA < kMaxCoefficient && S.KB < kMaxCoefficient &&
        S.Fokus < kMaxCoefficient))
    return false;
  if (!(B.HLeast >= -kHBelowZero * S.KB && B.HMost < kMaxH && B.XstMost < kMaxXstOrRow &&
        B.RowMost < kMaxXstOrRow && B.HBound < kMaxRunBound && B.XstBound < kMaxRunBound))
    return false;

  // Ze = KA / (H + KB). H and KB are both >= 0 (but for the hair), so their
  // sum has the relative error of its terms.
  const double ZeMax = S.KA / (B.HLeast + S.KB) * (1 + kUpward);
  const double ZeRelBound = kZeRoundings * u + B.HBound / (B.HLeast + S.KB) * w;
  const double ZeBound = ZeRelBound * ZeMax;
  // Xe = (Xst - 160) * (Ze * (1 / Fokus)) and Ye likewise: Xst - 160 can
  // cancel, so its error is absolute (the conversion of Xst, the
  // subtraction, and how far Xst may lie from its sum).
  const double OffCentreBound = (u * (B.XstMost + B.OffCentreMost) + B.XstBound) * w;
  const double XeMax = B.OffCentreMost * ZeMax / S.Fokus * w;
  const double YeMax = B.RowMost * ZeMax / S.Fokus * w;
  const double XeBound =
      ZeMax / S.Fokus * (OffCentreBound + B.OffCentreMost * (ZeRelBound + kEyeRoundings * u)) * w;
  const double YeBound = B.RowMost * ZeMax / S.Fokus * (ZeRelBound + kEyeRoundings * u) * w;

  // 1. The dimmed level L0 * 100000 / (De^2 + 100000), De^2 = Xe^2 + Ye^2 +
  // Ze^2 (the per-pixel code's sqrt(De^2)^2 is De^2 in real numbers).
  const double DeSquared = XeMax * XeMax + YeMax * YeMax + ZeMax * ZeMax;
  const double DeSquaredBound =
      (2 * XeMax * XeBound + XeBound * XeBound + 2 * YeMax * YeBound + YeBound * YeBound +
       2 * ZeMax * ZeBound + ZeBound * ZeBound + kSquareSumRoundings * u * DeSquared) *
      w;
  const double DenominatorBound = (DeSquaredBound + u * (DeSquared + DeSquaredBound + 100000)) * w;
  if (!(DenominatorBound < kMaxDimDenominatorBound)) return false;
  const double L0 = S.Level0;
  Bounds.LevelBound =
      (u * L0 * w + L0 * 100000 * DenominatorBound / (100000.0 * (100000 - DenominatorBound))) * w +
      kBoundFloor;

  // The light coordinates: four terms each, with the errors of the eye
  // coordinates carried through.
  const auto Light = [&](int c, double& Bound, double& Max) {
    const double T = std::fabs(S.EtoL[0][c]) * XeMax + std::fabs(S.EtoL[1][c]) * YeMax +
                     std::fabs(S.EtoL[2][c]) * ZeMax + std::fabs(S.EtoL[3][c]);
    Bound = ((std::fabs(S.EtoL[0][c]) * XeBound + std::fabs(S.EtoL[1][c]) * YeBound +
              std::fabs(S.EtoL[2][c]) * ZeBound) *
                 (1 + kCarriedRoundings * u) +
             kLightRoundings * u * T * w) *
            w;
    Max = T + Bound;
  };
  double XlBound, XlMax, YlBound, YlMax, ZlBound, ZlMax;
  Light(0, XlBound, XlMax);
  Light(1, YlBound, YlMax);
  Light(2, ZlBound, ZlMax);
  // The float light depth at least half the polygon's lower bound, which
  // is at least 1.
  const double ZlLo = S.ZlAtLeast;
  if (!(ZlLo > 1 && ZlLo > 2 * ZlBound && ZlMax < kMaxZl)) return false;
  Bounds.ZlBound = ZlBound;
  Bounds.ZlMost = ZlMax;
  // 3. The depth range: limits with the bound folded in, rounded inward
  // (Above, Below), their sums in doubles taking a little of the limits.
  Bounds.DepthRangeBound =
      ZlBound * w + kLimitSumRounding * (std::fabs(S.ICSLmin) + std::fabs(S.ICSLmax));

  // 2. The cell coordinates FokusL * Xl / Zl + 150 as Xl * (FokusL * (1 /
  // Zl)) + 150 (and 150 - Yl * (FokusL * (1 / Zl))): the ratio's error from
  // those of Xl and Zl and its roundings, then the sum's.
  const double FL = std::fabs(S.FokusL);
  const auto Cell = [&](double LBound, double LMax) {
    const double Ratio = FL * LMax / ZlLo;
    const double RatioBound = (FL * (LBound / ZlLo + LMax * ZlBound / (ZlLo * (ZlLo - ZlBound))) +
                               kCellRoundings * u * Ratio) *
                              w;
    return (RatioBound + u * (Ratio + RatioBound + kLightCentre)) * w + kBoundFloor;
  };
  Bounds.CellXBound = Cell(XlBound, XlMax);
  Bounds.CellYBound = Cell(YlBound, YlMax);

  // 4. The light depth code KLA / Zl - KLB + 2000 as KLA * (1 / Zl) plus
  // the constant 2000 - KLB, into which the bound and the half of the
  // rounding are folded: the quotient's error, then the rounding of the
  // sum, whose terms are under Q + QBound and the constant.
  const double Q = std::fabs(S.KLA) / ZlLo;
  const double QBound =
      (kCodeRoundings * u * Q + std::fabs(S.KLA) * ZlBound / (ZlLo * (ZlLo - ZlBound))) * w;
  Bounds.LightCodeBound =
      (QBound + u * (Q + QBound + std::fabs(kDepthTolerance - S.KLB) + kFoldedMost)) * w +
      kCodeBoundFloor;

  // The angle term's numerator Dot = A DX + B DY + C DZ, DX = Xe - XeLight
  // (and Y, Z): its sign alone decides a light term of 0.
  const double DXMax = XeMax + std::fabs(S.XeLight), DYMax = YeMax + std::fabs(S.YeLight),
               DZMax = ZeMax + std::fabs(S.ZeLight);
  const double DXBound = (XeBound + u * (std::fabs(S.XeLight) + DXMax)) * w;
  const double DYBound = (YeBound + u * (std::fabs(S.YeLight) + DYMax)) * w;
  const double DZBound = (ZeBound + u * (std::fabs(S.ZeLight) + DZMax)) * w;
  const double DotMax = std::fabs(S.A) * DXMax + std::fabs(S.B) * DYMax + std::fabs(S.C) * DZMax;
  const double DotBound =
      ((std::fabs(S.A) * DXBound + std::fabs(S.B) * DYBound + std::fabs(S.C) * DZBound) *
           (1 + kCarriedRoundings * u) +
       kDotRoundings * u * DotMax * w) *
      w;
  Bounds.DotBound = DotBound;

  // 5. The light term (63 - level) * F * 500000 / (Dl^2 + 500000), F =
  // max(0, Dot / Dl), is in real numbers (63 - level) * G with G =
  // max(0, Dot) * 500000 / (Dl * (Dl^2 + 500000)): one division where the
  // per-pixel code has two. The relative errors of Dl, of Dl^2 + 500000 and
  // of their product P; then G's from those, from Dot's (max(0, .) keeps
  // it) and from two roundings (the numerator's product and the quotient);
  // then the product with 63 - level (exact).
  const double DlSquared = DXMax * DXMax + DYMax * DYMax + DZMax * DZMax;
  const double DlSquaredBound =
      (2 * DXMax * DXBound + DXBound * DXBound + 2 * DYMax * DYBound + DYBound * DYBound +
       2 * DZMax * DZBound + DZBound * DZBound + kSquareSumRoundings * u * DlSquared) *
      w;
  // The float Dl^2 at least half the polygon's lower bound, at least 1.
  const double DlSquaredLo = S.DlSquaredAtLeast;
  if (!(DlSquaredLo > 1 && DlSquaredLo > 2 * DlSquaredBound && DlSquared < kMaxDlSquared))
    return false;
  Bounds.DlSquaredBound = DlSquaredBound;
  const double DlLo = std::sqrt(DlSquaredLo), DlMax = std::sqrt(DlSquared + DlSquaredBound);
  // |sqrt(a) - sqrt(b)| = |a - b| / (sqrt(a) + sqrt(b)), the real Dl^2 at
  // least DlSquaredLo and the float one at least half of it.
  const double DlBound = (DlSquaredBound / DlLo + u * DlMax) * w;
  if (!(DlBound < DlLo / 2)) return false;
  const double LightDenominatorBound =
      (DlSquaredBound + u * (DlSquared + DlSquaredBound + 500000)) * w;
  const double PRelBound =
      ((1 + DlBound / DlLo) * (1 + LightDenominatorBound / (DlSquaredLo + 500000)) * (1 + u) - 1) *
      w;
  if (!(PRelBound < 0.5)) return false;
  const double PLo = DlLo * (DlSquaredLo + 500000);
  const double GMax = DotMax * 500000 / PLo;
  const double GBound = (GMax * ((1 + u) * (1 + u) / (1 - PRelBound) - 1) +
                         DotBound * 500000 * (1 + u) * (1 + u) / (PLo * (1 - PRelBound))) *
                        w;
  Bounds.LightTermBound = 63 * (GBound + u * (GMax + GBound)) * w + kBoundFloor;
  return Bounds.LevelBound < kMaxSettlingBound && Bounds.CellXBound < kMaxSettlingBound &&
         Bounds.CellYBound < kMaxSettlingBound && Bounds.LightTermBound < kMaxSettlingBound &&
         Bounds.LightCodeBound < kMaxLightCodeBound;
}

CheckedConstants CheckedConstantsOf(const ShadeInputs& S, const CheckedBounds& Bounds) {
  const auto f = [](double x) { return static_cast<float>(x); };
  CheckedConstants K;
  K.KA = f(S.KA), K.KB = f(S.KB), K.RFokus = f(1 / S.Fokus);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) K.EtoL[r][c] = f(S.EtoL[r][c]);
  K.XeLight = f(S.XeLight), K.YeLight = f(S.YeLight), K.ZeLight = f(S.ZeLight);
  K.A = f(S.A), K.B = f(S.B), K.C = f(S.C);
  K.FokusL = f(S.FokusL), K.KLA = f(S.KLA);
  K.Level0x100000 = f(S.Level0 * 100000), K.RGB = f(S.RGB);
  K.LevelSureWithin = Below(0.5 - Bounds.LevelBound);
  K.CellXSureWithin = Below(0.5 - Bounds.CellXBound);
  K.CellYSureWithin = Below(0.5 - Bounds.CellYBound);
  K.LightTermSureWithin = Below(0.5 - Bounds.LightTermBound);
  K.SurelyInLow = Above(S.ICSLmin + Bounds.DepthRangeBound);
  K.SurelyInHigh = Below(S.ICSLmax - Bounds.DepthRangeBound);
  K.SurelyOutLow = Below(S.ICSLmin - Bounds.DepthRangeBound);
  K.SurelyOutHigh = Above(S.ICSLmax + Bounds.DepthRangeBound);
  // Every float light depth is at least the lower bound (less nothing: the
  // pass finds it at least the bound plus ZlBound, or the batch is shaded
  // again) and at most ZlMost.
  K.DepthSurelyIn = K.SurelyInLow <= S.ZlAtLeast && Bounds.ZlMost <= K.SurelyInHigh;
  // The code's bound and the half of its rounding, less KLA / Zl.
  K.SureShadowOffset = Above(kDepthTolerance - S.KLB + Bounds.LightCodeBound + 0.5);
  K.SureLightOffset = Below(kDepthTolerance - S.KLB - Bounds.LightCodeBound - 0.5);
  K.SurelyUnlitBelow = Below(-Bounds.DotBound);
  K.LBuffer = S.LBuffer;
  return K;
}
