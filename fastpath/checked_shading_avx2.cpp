// The checked shading path, eight pixels at a time in single precision.
//
// A pixel's palette index depends on its inputs only through five
// decisions: the dimmed level, OkrSim of a value in 0..63; the light-buffer
// cell, OkrSim of two coordinates; whether the light depth lies within its
// range; whether the stored cell reaches OkrSimU of the light depth code;
// and the light term, OkrSim of a value in 0..63. Each is a rounding or a
// comparison of a real quantity Q that the per-pixel code computes in
// doubles as Qd. Here Q is computed in floats as Qf, with a bound E, proven
// below, such that |Qf - Q| and |Qd - Q| together stay under E. Where Qf
// lies farther than E from every point at which the decision changes (a
// half-integer for a rounding, the limit itself for a comparison), Qd lies
// on the same side, so the decision is the one the per-pixel code takes.
// Where it does not, for any decision, the pixel is left to the caller,
// which shades it by an exact path, the per-pixel code's own operations.
// Either way the index is the per-pixel code's, for every input. Qf need
// not follow the per-pixel code's steps, only come within E of Q: the light
// term, for one, takes one division where the doubles take two.
//
// Some decisions make others moot. Where the light lies surely behind the
// polygon's plane (the angle term's numerator surely below 0), the light
// term is 0 in shadow or not, and the level alone decides; where a point
// is surely in shadow, it keeps its level. Groups of eight that are all so
// skip the work the other decisions would take.
//
// The bounds (Derive). u = 2^-24 is the relative error of one float
// operation or conversion from double, correctly rounded; it stands for the
// double code's 2^-53 as well, with room to spare, as every bound is taken
// 1% wider and the double errors are below a millionth of the float ones.
// The batch's input ranges (least H, greatest |Xst|, |Xst - 160|, |Row|)
// and the polygon's lower bounds on the light depth and the squared light
// distance bound every magnitude; each step's error is then the error of
// its inputs carried through (a sum adds absolute errors, a product or a
// quotient relative ones) plus u times the magnitude of its rounded result.
// The two lower bounds are verified on the pixels afterwards; a batch that
// breaks them, or whose ranges leave no room, goes to the exact AVX2 path.
//
// Compiled with -mavx2 alone, like exact_avx2.cpp, and for the
// same reasons it uses nothing from shared headers but data declarations.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "fastpath/pixel_batch.h"

namespace {

constexpr double kU = 6.0e-8;  // >= 2^-24, the float rounding error

using F8 = __m256;

F8 Set(float x) { return _mm256_set1_ps(x); }
F8 Add(F8 a, F8 b) { return _mm256_add_ps(a, b); }
F8 Sub(F8 a, F8 b) { return _mm256_sub_ps(a, b); }
F8 Mul(F8 a, F8 b) { return _mm256_mul_ps(a, b); }
F8 Div(F8 a, F8 b) { return _mm256_div_ps(a, b); }
F8 Min(F8 a, F8 b) { return _mm256_min_ps(a, b); }
F8 Max(F8 a, F8 b) { return _mm256_max_ps(a, b); }
F8 Abs(F8 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
F8 Gt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
F8 Ge(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
F8 Lt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
F8 Le(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
F8 And(F8 a, F8 b) { return _mm256_and_ps(a, b); }
F8 Or(F8 a, F8 b) { return _mm256_or_ps(a, b); }
F8 AndNot(F8 a, F8 b) { return _mm256_andnot_ps(a, b); }  // b and not a

F8 Load(const float* p) { return _mm256_loadu_ps(p); }

// OkrSim's rounding of x, where every value within E of x rounds the
// same way: x lies farther than E from every halfway point, that is
// |x - rint(x)| < 1/2 - E (x - rint(x) is exact in floats). There the
// nearest integer is the rounding, whichever way halves would go.
struct Rounded {
  F8 Value, Sure;
};
Rounded Round(F8 x, F8 HalfLessE) {
  const F8 I = _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return {I, Lt(Abs(Sub(x, I)), HalfLessE)};
}

double AbsD(double a) { return a < 0 ? -a : a; }

// The nearest floats at or above x and at or below x: a limit converted
// this way only ever narrows the range it settles. (The conversion moves x
// by at most 2^-24 of itself, half the room taken first.)
float Above(double x) { return static_cast<float>(x + AbsD(x) * 1.2e-7); }
float Below(double x) { return -Above(-x); }

struct Bounds {
  double Dim, CellX, CellY, Zl, Code, Dot, Lit;
  double ZlSlack, SumSlack;  // the errors of the light depth and squared distance
};

// Error bounds of the decision quantities; false when the ranges leave no
// room for one.
bool Derive(const ShadeInputs& S, const PixelBatch& B, Bounds& E) {
  const double u = kU, w = 1.01;
  if (!(S.KA > 0 && S.KB > 0 && S.Fokus > 0 && S.KA < 1e30 && S.KB < 1e30 && S.Fokus < 1e30))
    return false;
  // H may reach a hair below 0: a run in closed form that ends at the far
  // limit (H = 0) leaves a little room on either side of it.
  if (!(B.HLeast >= -1e-12 * S.KB && B.HMost < 1e9 && B.XstMost < 1e6 && B.RowMost < 1e6 &&
        B.HError < 1e-3 && B.XstError < 1e-3))
    return false;

  // Ze = KA / (H + KB): H and KB are both >= 0, so their sum has the
  // relative error of the terms; with the conversions of H, KB, KA, the
  // sum and the quotient, Ze's relative error is at most 4u (to first
  // order; 4.01u covers the rest, and also the 3e-12 that an H below 0 by
  // at most 1e-12 of KB can add).
  // The room B leaves in H adds its share of H + KB.
  const double ZeMax = S.KA / (B.HLeast + S.KB) * (1 + 1e-9);
  const double rZe = 4.01 * u + B.HError / (B.HLeast + S.KB) * w, EZe = rZe * ZeMax;
  // Xe = (Xst - 160) * (Ze * (1 / Fokus)), with the rounded 1 / Fokus, and
  // Ye likewise. Xst - 160 can cancel: its error is absolute, u |Xst| from
  // the conversion and u |Xst - 160| from the subtraction, and the room B
  // leaves in Xst. The rest are three roundings (1 / Fokus, two products).
  const double Ea = (u * (B.XstMost + B.OffCentreMost) + B.XstError) * w;
  const double XeMax = B.OffCentreMost * ZeMax / S.Fokus * w;
  const double YeMax = B.RowMost * ZeMax / S.Fokus * w;
  const double EXe = ZeMax / S.Fokus * (Ea + B.OffCentreMost * (rZe + 4 * u)) * w;
  const double EYe = B.RowMost * ZeMax / S.Fokus * (rZe + 4 * u) * w;

  // The dimmed level L0 * 100000 / (Sq + 100000), Sq = Xe^2 + Ye^2 + Ze^2
  // (the per-pixel code's sqrt(Sq)^2 is Sq in real numbers): three squares
  // and two sums round at most 3u of Sq together.
  const double Sq = XeMax * XeMax + YeMax * YeMax + ZeMax * ZeMax;
  const double ESq = (2 * XeMax * EXe + EXe * EXe + 2 * YeMax * EYe + EYe * EYe + 2 * ZeMax * EZe +
                      EZe * EZe + 4 * u * Sq) *
                     w;
  const double EDen = (ESq + u * (Sq + ESq + 100000)) * w;
  if (!(EDen < 50000)) return false;
  const double L0 = S.Level0;
  E.Dim = (u * L0 * w + L0 * 100000 * EDen / (100000.0 * (100000 - EDen))) * w + 1e-9;

  // The light coordinates: four terms each, with errors from the inputs,
  // the conversions of the matrix, the products and three sums.
  const auto Light = [&](int c, double& Err, double& Max) {
    const double T = AbsD(S.EtoL[0][c]) * XeMax + AbsD(S.EtoL[1][c]) * YeMax +
                     AbsD(S.EtoL[2][c]) * ZeMax + AbsD(S.EtoL[3][c]);
    Err = ((AbsD(S.EtoL[0][c]) * EXe + AbsD(S.EtoL[1][c]) * EYe + AbsD(S.EtoL[2][c]) * EZe) *
               (1 + 3 * u) +
           5 * u * T * w) *
          w;
    Max = T + Err;
  };
  double EXl, XlMax, EYl, YlMax, EZl, ZlMax;
  Light(0, EXl, XlMax);
  Light(1, EYl, YlMax);
  Light(2, EZl, ZlMax);
  const double ZlLo = S.ZlAtLeast;
  if (!(ZlLo > 1 && ZlLo > 2 * EZl && ZlMax < 1e9)) return false;
  E.ZlSlack = EZl;
  // The depth range is compared with limits that have the bound folded in
  // and are rounded inward (Above, Below); the sums of limit and bound in
  // doubles take 1e-12 of the limits at most.
  E.Zl = EZl * w + 1e-12 * (AbsD(S.ICSLmin) + AbsD(S.ICSLmax));

  // The cell coordinates FokusL * Xl / Zl + 150 as Xl * (FokusL * (1 / Zl))
  // + 150 (and 150 - Yl * (FokusL * (1 / Zl))), with the rounded 1 / Zl:
  // the ratio's error from those of Xl and Zl, four roundings (FokusL,
  // 1 / Zl and two products), then the sum.
  const double FL = AbsD(S.FokusL);
  const auto Cell = [&](double El, double LMax) {
    const double Ratio = FL * LMax / ZlLo;
    const double ER = (FL * (El / ZlLo + LMax * EZl / (ZlLo * (ZlLo - EZl))) + 5 * u * Ratio) * w;
    return (ER + u * (Ratio + ER + 150)) * w + 1e-9;
  };
  E.CellX = Cell(EXl, XlMax);
  E.CellY = Cell(EYl, YlMax);

  // The light depth code KLA / Zl - KLB + 2000 as KLA * (1 / Zl) plus the
  // constant 2000 - KLB, in which the bound and the half of the rounding
  // are folded (rounded outward, Above and Below): the product's error
  // (KLA, 1 / Zl, the product, and Zl's own), then the rounding of the sum,
  // whose terms are under Q + EQ and |2000 - KLB| + 101.
  const double Q = AbsD(S.KLA) / ZlLo;
  const double EQ = (4 * u * Q + AbsD(S.KLA) * EZl / (ZlLo * (ZlLo - EZl))) * w;
  E.Code = (EQ + u * (Q + EQ + AbsD(2000 - S.KLB) + 101)) * w + 1e-6;

  // The angle term's numerator Dot = A DX + B DY + C DZ, DX = Xe - XeLight
  // (and Y, Z): its sign alone decides a light term of 0.
  const double DXMax = XeMax + AbsD(S.XeLight), DYMax = YeMax + AbsD(S.YeLight),
               DZMax = ZeMax + AbsD(S.ZeLight);
  const double EDX = (EXe + u * (AbsD(S.XeLight) + DXMax)) * w;
  const double EDY = (EYe + u * (AbsD(S.YeLight) + DYMax)) * w;
  const double EDZ = (EZe + u * (AbsD(S.ZeLight) + DZMax)) * w;
  const double DotMax = AbsD(S.A) * DXMax + AbsD(S.B) * DYMax + AbsD(S.C) * DZMax;
  const double EDot =
      ((AbsD(S.A) * EDX + AbsD(S.B) * EDY + AbsD(S.C) * EDZ) * (1 + 3 * u) + 5 * u * DotMax * w) *
      w;
  E.Dot = EDot;

  // The light term (63 - level) * F * 500000 / (Dl^2 + 500000), with
  // Sum = DX^2 + DY^2 + DZ^2, Dl its square root (whose square is Sum again
  // in real numbers) and F = max(0, Dot / Dl). In real numbers that is
  // (63 - level) * G, G = max(0, Dot) * 500000 / (Dl * (Sum + 500000)): one
  // division, where the per-pixel code has two. The relative errors of Dl,
  // of Sum + 500000 and of their product; then G's error from those, from
  // Dot's (max(0, .) keeps it) and from two roundings (the numerator's
  // product and the quotient); then the product with 63 - level (exact).
  const double Dq = DXMax * DXMax + DYMax * DYMax + DZMax * DZMax;
  const double ESum = (2 * DXMax * EDX + EDX * EDX + 2 * DYMax * EDY + EDY * EDY + 2 * DZMax * EDZ +
                       EDZ * EDZ + 4 * u * Dq) *
                      w;
  const double SumLo = S.SumAtLeast;
  if (!(SumLo > 1 && SumLo > 2 * ESum && Dq < 1e18)) return false;
  E.SumSlack = ESum;
  const double DlLo = __builtin_sqrt(SumLo), DlMax = __builtin_sqrt(Dq + ESum);
  // |sqrt(a) - sqrt(b)| = |a - b| / (sqrt(a) + sqrt(b)), the real sum at
  // least SumLo and the float one at least SumLo / 2.
  const double EDl = (ESum / DlLo + u * DlMax) * w;
  if (!(EDl < DlLo / 2)) return false;
  const double EDenL = (ESum + u * (Dq + ESum + 500000)) * w;
  const double rP = ((1 + EDl / DlLo) * (1 + EDenL / (SumLo + 500000)) * (1 + u) - 1) * w;
  if (!(rP < 0.5)) return false;
  const double PLo = DlLo * (SumLo + 500000);
  const double GMax = DotMax * 500000 / PLo;
  const double EG = (GMax * ((1 + u) * (1 + u) / (1 - rP) - 1) +
                     EDot * 500000 * (1 + u) * (1 + u) / (PLo * (1 - rP))) *
                    w;
  E.Lit = 63 * (EG + u * (GMax + EG)) * w + 1e-9;
  return E.Dim < 0.25 && E.CellX < 0.25 && E.CellY < 0.25 && E.Lit < 0.25 && E.Code < 100;
}

std::uint64_t Eight(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The byte mask of each set of eight lanes: 0xFF in byte k where bit k is set.
struct Spread {
  std::uint64_t Of[256];
  constexpr Spread() : Of{} {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b >> k & 1) Of[b] |= std::uint64_t{0xFF} << (8 * k);
  }
};
constexpr Spread kSpread;

// What each pass over the batch leaves for the next, per group of eight
// pixels.
struct Group {
  F8 Xe, Ye, Ze;  // the eye-space point
  F8 Dot, Sum;    // for the light term
  F8 Level;       // the dimmed level
  F8 Probe;       // the lanes that look their cell up
  F8 High, Low;   // a cell value at or above High shadows surely, below Low lights
  alignas(32) std::int32_t Cell[8];  // the light-buffer cell, then its value
  // For the lanes of Doubt: the steps from Cell to the other candidate
  // cells (0 along an axis whose rounding is settled), and the greatest
  // value among the candidates, Cell then holding the least.
  alignas(32) std::int32_t StepX[8], StepY[8], Most[8];
  int First;   // the group's first pixel
  int Sure;    // the lanes whose level and probe are settled
  int Doubt;   // the lanes whose cell alone is unsettled, with every candidate probed
  bool Lit;    // false: the light term is surely 0 in every lane
  bool Looks;  // some lane probes
};

}  // namespace

namespace {

enum class Outcome { Done, Exact, Retry };

// One checked pass over B. Retry: the lower bounds of S did not hold, and
// W.ZlSeen, W.SumSeen hold ones that do.
//
// The work is split in two passes over the batch, so that the long chain
// of each group (two divisions, then the cell, the lookup, the light
// term's square root and division) overlaps with those of other groups
// instead of each waiting for its own.
Outcome Checked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W, std::uint8_t* Frame) {
  const int n = B.Count;
  Bounds E{};
  // The checked path covers the polygon pass's usual batch: one colour of
  // level 1..63, the light on, finite light codes, and room for bounds.
  if (!(n > 0 && S.SameColor && S.Level0 >= 1 && S.Level0 <= 63 && S.Light && !S.EdgePoint &&
        S.FiniteLightCodes && Derive(S, B, E)))
    return Outcome::Exact;

  const auto f = [](double x) { return static_cast<float>(x); };
  const F8 KA = Set(f(S.KA)), KB = Set(f(S.KB)), RFokus = Set(f(1 / S.Fokus));
  const F8 E00 = Set(f(S.EtoL[0][0])), E10 = Set(f(S.EtoL[1][0])), E20 = Set(f(S.EtoL[2][0])),
           E30 = Set(f(S.EtoL[3][0]));
  const F8 E01 = Set(f(S.EtoL[0][1])), E11 = Set(f(S.EtoL[1][1])), E21 = Set(f(S.EtoL[2][1])),
           E31 = Set(f(S.EtoL[3][1]));
  const F8 E02 = Set(f(S.EtoL[0][2])), E12 = Set(f(S.EtoL[1][2])), E22 = Set(f(S.EtoL[2][2])),
           E32 = Set(f(S.EtoL[3][2]));
  const F8 XeL = Set(f(S.XeLight)), YeL = Set(f(S.YeLight)), ZeL = Set(f(S.ZeLight));
  const F8 A = Set(f(S.A)), Bn = Set(f(S.B)), C = Set(f(S.C));
  const F8 FL = Set(f(S.FokusL)), KLA = Set(f(S.KLA));
  // Surely within the light's depth range, surely outside it.
  const F8 InLo = Set(Above(S.ICSLmin + E.Zl)), InHi = Set(Below(S.ICSLmax - E.Zl));
  const F8 OutLo = Set(Below(S.ICSLmin - E.Zl)), OutHi = Set(Above(S.ICSLmax + E.Zl));
  // Code + E.Code + 1/2 and Code - E.Code - 1/2, less KLA / Zl.
  const F8 CodeHigh = Set(Above(2000 - S.KLB + E.Code + 0.5));
  const F8 CodeLow = Set(Below(2000 - S.KLB - E.Code - 0.5));
  const F8 L0e5 = Set(f(S.Level0 * 100000)), C1e5 = Set(100000), C5e5 = Set(500000);
  const F8 Zero = Set(0), One = Set(1), C63 = Set(63), C150 = Set(150), C298 = Set(298),
           C300 = Set(300), C160 = Set(160), Top = Set(65535);
  const F8 EDim = Set(Below(0.5 - E.Dim)), ECx = Set(Below(0.5 - E.CellX)),
           ECy = Set(Below(0.5 - E.CellY)), ELit = Set(Below(0.5 - E.Lit));
  const F8 NoLight = Set(Below(-E.Dot)), RGB = Set(f(S.RGB));
  const F8 AllOnes = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  F8 ZlLeast = Set(3.0e38f), SumLeast = ZlLeast;

  // The eye-space point as the per-pixel code rebuilds it, and the
  // numerator of the angle factor.
  Group Groups[PixelBatch::kSize / 8];
  int Count = 0;
  for (int i = 0; i < n; i += 8) {
    if (Eight(B.Visible + i) == 0) continue;
    Group& G = Groups[Count++];
    G.First = i;
    const F8 Ze = Div(KA, Add(Load(B.HF + i), KB)), ZeF = Mul(Ze, RFokus);
    const F8 Xe = Mul(Sub(Load(B.XstF + i), C160), ZeF);
    const F8 Ye = Mul(Load(B.RowF + i), ZeF);
    G.Xe = Xe, G.Ye = Ye, G.Ze = Ze;
    const F8 DX = Sub(Xe, XeL), DY = Sub(Ye, YeL), DZ = Sub(Ze, ZeL);
    G.Dot = Add(Add(Mul(A, DX), Mul(Bn, DY)), Mul(C, DZ));
    G.Sum = Add(Add(Mul(DX, DX), Mul(DY, DY)), Mul(DZ, DZ));
    // Where Dot is surely below 0, so is CosL: F is 0 and so is the light
    // term, in shadow or not. A group with all its lanes so needs nothing
    // but its level.
    G.Lit = _mm256_movemask_ps(Lt(G.Dot, NoLight)) != 0xFF;
    SumLeast = Min(G.Sum, SumLeast);
  }

  // The dimmed level, and the light-buffer cell with its depth code.
  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    const F8 Xe = G.Xe, Ye = G.Ye, Ze = G.Ze;
    const Rounded Level =
        Round(Div(L0e5, Add(Add(Add(Mul(Xe, Xe), Mul(Ye, Ye)), Mul(Ze, Ze)), C1e5)), EDim);
    G.Level = Level.Value;
    G.Looks = false;
    if (!G.Lit) {
      G.Sure = _mm256_movemask_ps(Level.Sure);
      continue;
    }
    const F8 Xl = Add(Add(Add(Mul(Xe, E00), Mul(Ye, E10)), Mul(Ze, E20)), E30);
    const F8 Yl = Add(Add(Add(Mul(Xe, E01), Mul(Ye, E11)), Mul(Ze, E21)), E31);
    const F8 Zl = Add(Add(Add(Mul(Xe, E02), Mul(Ye, E12)), Mul(Ze, E22)), E32);
    ZlLeast = Min(Zl, ZlLeast);
    const F8 Rz = Div(One, Zl), Ratio = Mul(FL, Rz);
    const F8 Xc = Add(Mul(Xl, Ratio), C150), Yc = Sub(C150, Mul(Yl, Ratio));
    const Rounded X = Round(Xc, ECx);
    const Rounded Y = Round(Yc, ECy);
    const F8 InX = And(Ge(X.Value, One), Le(X.Value, C298));
    const F8 InY = And(Ge(Y.Value, One), Le(Y.Value, C298));
    const F8 InZ = And(Ge(Zl, InLo), Le(Zl, InHi)), OutZ = Or(Lt(Zl, OutLo), Gt(Zl, OutHi));
    const F8 Probe = And(And(InX, InY), InZ);
    G.Probe = Probe;
    G.Looks = _mm256_movemask_ps(Probe) != 0;
    // The probe is settled when both cell coordinates are and the depth
    // lies surely within range, or when it lies surely outside.
    const F8 SureProbe = Or(And(And(X.Sure, Y.Sure), InZ), OutZ);
    G.Sure = _mm256_movemask_ps(And(Level.Sure, SureProbe));
    // A cell coordinate that is not settled rounds either to its nearest
    // integer or to the one beyond it on the side of its value: the bound
    // is under 1/4, so the true value lies within 2E of the halfway point
    // between them. Where the level is settled, the depth lies surely in
    // range and every candidate cell is probed, the shadow test is settled
    // if all the candidates' values fall on the same side of it. Where both
    // candidates of one coordinate lie outside the buffer, no candidate
    // cell is probed: the point is surely not in shadow.
    const int Open = _mm256_movemask_ps(AndNot(SureProbe, Level.Sure));
    G.Doubt = 0;
    if (Open != 0) {
      const F8 Sign = Set(-0.0f);
      const F8 Sx = AndNot(X.Sure, Or(One, And(Sign, Sub(Xc, X.Value))));
      const F8 Sy = AndNot(Y.Sure, Or(One, And(Sign, Sub(Yc, Y.Value))));
      const F8 Xo = Add(X.Value, Sx), Yo = Add(Y.Value, Sy);
      const F8 InXo = And(Ge(Xo, One), Le(Xo, C298)), InYo = And(Ge(Yo, One), Le(Yo, C298));
      const F8 Outside = Or(AndNot(Or(InX, InXo), AllOnes), AndNot(Or(InY, InYo), AllOnes));
      G.Sure |= Open & _mm256_movemask_ps(Outside);
      G.Doubt = _mm256_movemask_ps(AndNot(And(X.Sure, Y.Sure), And(Level.Sure, Probe))) &
                _mm256_movemask_ps(And(InXo, InYo));
      _mm256_store_si256(reinterpret_cast<__m256i*>(G.StepX), _mm256_cvttps_epi32(Sx));
      _mm256_store_si256(reinterpret_cast<__m256i*>(G.StepY), _mm256_cvttps_epi32(Mul(Sy, C300)));
    }
    // Cells 1..298 of rows 1..298 where the probe holds, else cell 0
    // (exact in floats, below 2^24).
    _mm256_store_si256(reinterpret_cast<__m256i*>(G.Cell),
                       _mm256_cvttps_epi32(And(Probe, Add(Mul(Y.Value, C300), X.Value))));
    // Only the upper clamp of OkrSimU matters: a code at or below 0
    // shadows like 0, and a bound below 0 shadows every cell surely and
    // lights none.
    const F8 Q = Mul(KLA, Rz);
    G.High = Min(Add(Q, CodeHigh), Top);
    G.Low = Min(Add(Q, CodeLow), Top);
  }

  // The lookups, each group's eight at once.
  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    if (!G.Looks) continue;
    if (G.Doubt == 0) {
      for (int k = 0; k < 8; ++k) G.Cell[k] = S.LBuffer[G.Cell[k]];
      continue;
    }
    // The two or four candidate cells of each doubtful lane (the same
    // cell twice along a settled axis): their least and greatest values.
    for (int k = 0; k < 8; ++k) {
      const int c = G.Cell[k];
      int Lo = S.LBuffer[c], Hi = Lo;
      if (G.Doubt >> k & 1) {
        const int dx = G.StepX[k], dy = G.StepY[k];
        const int Others[3] = {S.LBuffer[c + dx], S.LBuffer[c + dy], S.LBuffer[c + dx + dy]};
        for (const int v : Others) Lo = v < Lo ? v : Lo, Hi = v > Hi ? v : Hi;
      }
      G.Cell[k] = Lo;
      G.Most[k] = Hi;
    }
  }

  // The shadow test, the light term where it counts, and the indices.
  int* Unsure = W.Unsure;
  int Unsures = 0;
  const __m128i Ramp = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  for (int g = 0; g < Count; ++g) {
    const Group& G = Groups[g];
    int Sure = G.Sure;
    F8 Index = Add(RGB, G.Level);
    if (G.Lit) {
      F8 Shadow = Zero;
      if (G.Looks) {
        const F8 Stored =
            _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(G.Cell)));
        const F8 Dark = Ge(Stored, G.High), Bright = Lt(Stored, G.Low);
        Shadow = And(G.Probe, Dark);
        Sure &= _mm256_movemask_ps(Or(AndNot(G.Probe, AllOnes), Or(Dark, Bright)));
        if (G.Doubt != 0) {
          // A doubtful lane is settled when its least candidate shadows
          // surely or its greatest lights surely; Stored is the least, so
          // Shadow holds the lane's outcome, and one that may turn out lit
          // keeps the group from skipping the light term.
          const F8 Most =
              _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(G.Most)));
          Sure |= G.Doubt & _mm256_movemask_ps(Or(Dark, Lt(Most, G.Low)));
        }
      }
      // A point in shadow keeps its level: a group all in shadow skips the
      // light term.
      if (_mm256_movemask_ps(Shadow) != 0xFF) {
        const F8 Frac =
            Div(Mul(Max(G.Dot, Zero), C5e5), Mul(_mm256_sqrt_ps(G.Sum), Add(G.Sum, C5e5)));
        const Rounded Lit = Round(Mul(Sub(C63, G.Level), Frac), ELit);
        Index = Add(Index, AndNot(Shadow, Lit.Value));
        Sure &= _mm256_movemask_ps(Or(Shadow, Lit.Sure));
      }
    }
    // The low bytes of the eight indices.
    const __m256i Words = _mm256_and_si256(_mm256_cvttps_epi32(Index), _mm256_set1_epi32(0xFF));
    const __m128i Packed =
        _mm_packus_epi32(_mm256_castsi256_si128(Words), _mm256_extracti128_si256(Words, 1));
    const std::uint64_t Bytes =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(Packed, Packed)));
    const int i = G.First;
    const __m128i Visible = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(B.Visible + i));
    const int Shown = _mm_movemask_epi8(_mm_cmpgt_epi8(Visible, _mm_setzero_si128())) & 0xFF;
    const int Write = Shown & Sure;
    const __m128i Offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B.Offset + i));
    const __m128i Apart = _mm_sub_epi16(Offsets, _mm_set1_epi16(static_cast<short>(B.Offset[i])));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(Apart, Ramp)) == 0xFFFF) {
      // Eight pixels side by side: one store, the bytes of the lanes not
      // written kept as they are. Blending every time costs less than a
      // branch on whether all eight are written, which the processor
      // cannot foresee.
      std::uint64_t Old;
      std::memcpy(&Old, Frame + B.Offset[i], 8);
      const std::uint64_t Mask = kSpread.Of[Write];
      const std::uint64_t New = (Old & ~Mask) | (Bytes & Mask);
      std::memcpy(Frame + B.Offset[i], &New, 8);
    } else {
      // Each lane's byte to its pixel, or to a spare byte where it is not
      // written.
      std::uint8_t Spare;
      for (int k = 0; k < 8; ++k) {
        std::uint8_t* To = Write >> k & 1 ? Frame + B.Offset[i + k] : &Spare;
        *To = static_cast<std::uint8_t>(Bytes >> (8 * k));
      }
    }
    for (int Bits = Shown & ~Sure; Bits != 0; Bits &= Bits - 1)
      Unsure[Unsures++] = i + __builtin_ctz(static_cast<unsigned>(Bits));
  }

  // The lower bounds the errors were derived with must hold for every
  // pixel computed, with the error of the float value taken off.
  alignas(32) float Least[2][8];
  _mm256_store_ps(Least[0], ZlLeast);
  _mm256_store_ps(Least[1], SumLeast);
  bool Held = true;
  double ZlSeen = Least[0][0], SumSeen = Least[1][0];
  for (int k = 0; k < 8; ++k) {
    Held =
        Held && Least[0][k] - E.ZlSlack >= S.ZlAtLeast && Least[1][k] - E.SumSlack >= S.SumAtLeast;
    ZlSeen = Least[0][k] < ZlSeen ? Least[0][k] : ZlSeen;
    SumSeen = Least[1][k] < SumSeen ? Least[1][k] : SumSeen;
  }
  W.ZlSeen = ZlSeen - E.ZlSlack;
  W.SumSeen = SumSeen - E.SumSlack;
  W.Unsures = Unsures;
  return Held ? Outcome::Done : Outcome::Retry;
}

}  // namespace

bool ShadePixelsAvx2Checked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                            std::uint8_t* Frame) {
  W.Unsures = 0;
  Outcome O = Checked(S, B, W, Frame);
  if (O == Outcome::Retry) {
    // Once more with the bounds the pixels themselves gave: they hold.
    ShadeInputs Again = S;
    Again.ZlAtLeast = W.ZlSeen;
    Again.SumAtLeast = W.SumSeen;
    O = Checked(Again, B, W, Frame);
  }
  return O == Outcome::Done;
}
