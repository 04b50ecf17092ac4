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
// Either way the index is the per-pixel code's, for every input.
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
// Compiled with -mavx2 alone, like intensity_batch_avx2.cpp, and for the
// same reasons it uses nothing from shared headers but data declarations.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "shade/intensity_batch.h"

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
F8 Floor(F8 a) { return _mm256_floor_ps(a); }
F8 Abs(F8 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
F8 Gt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
F8 Ge(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
F8 Lt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
F8 Le(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
F8 And(F8 a, F8 b) { return _mm256_and_ps(a, b); }
F8 Or(F8 a, F8 b) { return _mm256_or_ps(a, b); }
F8 AndNot(F8 a, F8 b) { return _mm256_andnot_ps(a, b); }  // b and not a

// Eight doubles, each rounded to float.
F8 Load(const double* p) {
  return _mm256_set_m128(_mm256_cvtpd_ps(_mm256_loadu_pd(p + 4)),
                         _mm256_cvtpd_ps(_mm256_loadu_pd(p)));
}

// OkrSim's rounding of x, halves down, and whether every value within E of
// x rounds the same way: x must lie farther than E from the halfway point.
// (x - floor(x) is exact in floats as in doubles.)
struct Rounded {
  F8 Value, Sure;
};
Rounded Round(F8 x, F8 E) {
  const F8 I = Floor(x), Frac = Sub(x, I), Half = Set(0.5f);
  return {Add(I, And(Gt(Frac, Half), Set(1))), Gt(Abs(Sub(Frac, Half)), E)};
}

double AbsD(double a) { return a < 0 ? -a : a; }

struct Bounds {
  double Dim, CellX, CellY, Zl, Code, Lit;
  double ZlSlack, SumSlack;  // the errors of the light depth and squared distance
};

// Error bounds of the decision quantities; false when the ranges leave no
// room for one.
bool Derive(const ShadeInputs& S, const PixelBatch& B, Bounds& E) {
  const double u = kU, w = 1.01;
  if (!(B.HLeast >= 0 && B.HMost < 1e9 && B.XstMost < 1e6 && B.RowMost < 1e6 && B.HError < 1e-3 &&
        B.XstError < 1e-3))
    return false;
  if (!(S.KA > 0 && S.KB > 0 && S.Fokus > 0 && S.KA < 1e30 && S.Fokus < 1e30)) return false;

  // Ze = KA / (H + KB): H and KB are both >= 0, so their sum has the
  // relative error of the terms; with the conversions of H, KB, KA, the
  // sum and the quotient, Ze's relative error is at most 4u (to first
  // order; 4.01u covers the rest).
  // The room B leaves in H adds its share of H + KB.
  const double ZeMax = S.KA / (B.HLeast + S.KB) * (1 + 1e-9);
  const double rZe = 4.01 * u + B.HError / (B.HLeast + S.KB) * w, EZe = rZe * ZeMax;
  // Xe = (Xst - 160) * Ze / Fokus, the division as a product with the
  // rounded 1 / Fokus. Xst - 160 can cancel: its error is absolute,
  // u |Xst| from the conversion and u |Xst - 160| from the subtraction,
  // and the room B leaves in Xst.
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
                      EZe * EZe + 4 * u * Sq) * w;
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
           5 * u * T * w) * w;
    Max = T + Err;
  };
  double EXl, XlMax, EYl, YlMax, EZl, ZlMax;
  Light(0, EXl, XlMax);
  Light(1, EYl, YlMax);
  Light(2, EZl, ZlMax);
  const double ZlLo = S.ZlAtLeast;
  if (!(ZlLo > 1 && ZlLo > 2 * EZl && ZlMax < 1e9)) return false;
  E.ZlSlack = EZl;
  // Both limits are compared in floats: the float limit may sit u away.
  E.Zl = EZl * w + u * (AbsD(S.ICSLmin) + AbsD(S.ICSLmax) + ZlMax);

  // The cell coordinates FokusL * Xl / Zl + 150, the division as a product
  // with the rounded 1 / Zl: the ratio's error from those of Xl and Zl,
  // four roundings (FokusL, 1 / Zl and two products), then the sum.
  const double FL = AbsD(S.FokusL);
  const auto Cell = [&](double El, double LMax) {
    const double Ratio = FL * LMax / ZlLo;
    const double ER = (FL * (El / ZlLo + LMax * EZl / (ZlLo * (ZlLo - EZl))) + 5 * u * Ratio) * w;
    return (ER + u * (Ratio + ER + 150)) * w + 1e-9;
  };
  E.CellX = Cell(EXl, XlMax);
  E.CellY = Cell(EYl, YlMax);

  // The light depth code KLA / Zl - KLB + 2000, likewise, and the float
  // sums and clamps of its comparison with the cell (u of 65536 twice).
  const double Q = AbsD(S.KLA) / ZlLo;
  const double EQ = (4 * u * Q + AbsD(S.KLA) * EZl / (ZlLo * (ZlLo - EZl))) * w;
  const double TMax = Q + AbsD(S.KLB) + 2000;
  E.Code = (EQ + u * (AbsD(S.KLB) + Q + AbsD(S.KLB) + TMax) + 2 * u * 65536) * w + 1e-6;

  // The light term (63 - level) * F * 500000 / (Dl^2 + 500000), with
  // DX = Xe - XeLight (and Y, Z), Dl^2 their square sum (Dl is its square
  // root, and its square is the sum again in real numbers), F = max(0,
  // (A DX + B DY + C DZ) / Dl).
  const double DXMax = XeMax + AbsD(S.XeLight), DYMax = YeMax + AbsD(S.YeLight),
               DZMax = ZeMax + AbsD(S.ZeLight);
  const double EDX = (EXe + u * (AbsD(S.XeLight) + DXMax)) * w;
  const double EDY = (EYe + u * (AbsD(S.YeLight) + DYMax)) * w;
  const double EDZ = (EZe + u * (AbsD(S.ZeLight) + DZMax)) * w;
  const double Dq = DXMax * DXMax + DYMax * DYMax + DZMax * DZMax;
  const double ESum = (2 * DXMax * EDX + EDX * EDX + 2 * DYMax * EDY + EDY * EDY +
                       2 * DZMax * EDZ + EDZ * EDZ + 4 * u * Dq) * w;
  const double SumLo = S.SumAtLeast;
  if (!(SumLo > 1 && SumLo > 2 * ESum && Dq < 1e18)) return false;
  E.SumSlack = ESum;
  const double DlLo = __builtin_sqrt(SumLo), DlMax = __builtin_sqrt(Dq + ESum);
  // |sqrt(a) - sqrt(b)| = |a - b| / (sqrt(a) + sqrt(b)), the real sum at
  // least SumLo and the float one at least SumLo / 2.
  const double EDl = (ESum / DlLo + u * DlMax) * w;
  if (!(EDl < DlLo / 2)) return false;
  const double DotMax = AbsD(S.A) * DXMax + AbsD(S.B) * DYMax + AbsD(S.C) * DZMax;
  const double EDot = ((AbsD(S.A) * EDX + AbsD(S.B) * EDY + AbsD(S.C) * EDZ) * (1 + 3 * u) +
                       5 * u * DotMax * w) * w;
  const double FMax = DotMax / DlLo;
  const double EF = (u * FMax + (EDot + FMax * EDl) / (DlLo - EDl)) * w;  // max(0, .) keeps it
  const double NumMax = 63 * FMax * 500000;
  const double ENum = (63 * 500000 * EF + 2 * u * NumMax) * w;
  const double EDenL = (ESum + u * (Dq + ESum + 500000)) * w;
  if (!(EDenL < 250000)) return false;
  const double GMax = NumMax / 500000;
  E.Lit = (u * GMax + (ENum + GMax * EDenL) / (500000 - EDenL)) * w + 1e-9;
  return E.Dim < 0.25 && E.CellX < 0.25 && E.CellY < 0.25 && E.Lit < 0.25 && E.Code < 100;
}

std::uint64_t Eight(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

}  // namespace

namespace {

enum class Outcome { Done, Exact, Retry };

// One checked pass over B. Retry: the lower bounds of S did not hold, and
// W.ZlSeen, W.SumSeen hold ones that do.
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
  const F8 FL = Set(f(S.FokusL)), NFL = Set(f(-S.FokusL)), KLA = Set(f(S.KLA)), KLB = Set(f(S.KLB));
  const F8 ZlMinF = Set(f(S.ICSLmin)), ZlMaxF = Set(f(S.ICSLmax));
  const F8 L0e5 = Set(f(S.Level0 * 100000)), C1e5 = Set(100000), C5e5 = Set(500000);
  const F8 Zero = Set(0), One = Set(1), C63 = Set(63), C150 = Set(150), C299 = Set(299),
           C300 = Set(300), C160 = Set(160), C2000 = Set(2000), Top = Set(65535), Half = Set(0.5f);
  const F8 EDim = Set(f(E.Dim)), ECx = Set(f(E.CellX)), ECy = Set(f(E.CellY)), EZl = Set(f(E.Zl)),
           ECode = Set(f(E.Code)), ELit = Set(f(E.Lit)), RGB = Set(f(S.RGB));
  const F8 AllOnes = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  F8 ZlLeast = Set(3.0e38f), SumLeast = ZlLeast;
  int* Unsure = W.Unsure;
  int Unsures = 0;

  for (int i = 0; i < n; i += 8) {
    const std::uint64_t Shown = Eight(B.Visible + i);
    if (Shown == 0) continue;
    // The eye-space point, as the per-pixel code rebuilds it.
    const F8 Ze = Div(KA, Add(Load(B.H + i), KB));
    const F8 Xe = Mul(Mul(Sub(Load(B.Xst + i), C160), Ze), RFokus);
    const F8 Ye = Mul(Mul(Load(B.Row + i), Ze), RFokus);
    // The dimmed level.
    const Rounded Level =
        Round(Div(L0e5, Add(Add(Add(Mul(Xe, Xe), Mul(Ye, Ye)), Mul(Ze, Ze)), C1e5)), EDim);
    // The light-buffer cell and the depth range.
    const F8 Xl = Add(Add(Add(Mul(Xe, E00), Mul(Ye, E10)), Mul(Ze, E20)), E30);
    const F8 Yl = Add(Add(Add(Mul(Xe, E01), Mul(Ye, E11)), Mul(Ze, E21)), E31);
    const F8 Zl = Add(Add(Add(Mul(Xe, E02), Mul(Ye, E12)), Mul(Ze, E22)), E32);
    const F8 Rz = Div(One, Zl);
    const Rounded X = Round(Add(Mul(Mul(FL, Xl), Rz), C150), ECx);
    const Rounded Y = Round(Add(Mul(Mul(NFL, Yl), Rz), C150), ECy);
    const F8 InX = And(Ge(X.Value, One), Lt(X.Value, C299));
    const F8 InY = And(Ge(Y.Value, One), Lt(Y.Value, C299));
    const F8 InZ = And(Ge(Zl, ZlMinF), Le(Zl, ZlMaxF));
    const F8 SureZ = And(Gt(Abs(Sub(Zl, ZlMinF)), EZl), Gt(Abs(Sub(Zl, ZlMaxF)), EZl));
    const F8 Probe = And(And(InX, InY), InZ);
    // The probe is settled when every part of it is, or when one part is
    // surely false.
    const F8 SureProbe =
        Or(And(And(X.Sure, Y.Sure), SureZ),
           Or(AndNot(InX, X.Sure), Or(AndNot(InY, Y.Sure), AndNot(InZ, SureZ))));
    // The stored cell, read only where the probe holds (cells 1..298).
    alignas(32) std::int32_t Cell[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(Cell),
                       _mm256_cvttps_epi32(And(Probe, Add(Mul(Y.Value, C300), X.Value))));
    alignas(32) std::int32_t Held[8];
    for (int k = 0; k < 8; ++k) Held[k] = S.LBuffer[Cell[k]];
    const F8 Stored = _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(Held)));
    // In shadow where the cell reaches the highest code the true one could
    // round to; lit where it stays below the lowest (both within OkrSimU's
    // range).
    const F8 Code = Add(Sub(Mul(KLA, Rz), KLB), C2000);
    const F8 High = Min(Max(Add(Add(Code, ECode), Half), Zero), Top);
    const F8 Low = Min(Max(Sub(Sub(Code, ECode), Half), Zero), Top);
    const F8 Dark = Ge(Stored, High), Bright = Lt(Stored, Low);
    const F8 Shadow = And(Probe, Dark);
    const F8 SureShadow = Or(AndNot(Probe, AllOnes), Or(Dark, Bright));
    // The light term.
    const F8 DX = Sub(Xe, XeL), DY = Sub(Ye, YeL), DZ = Sub(Ze, ZeL);
    const F8 Sum = Add(Add(Mul(DX, DX), Mul(DY, DY)), Mul(DZ, DZ));
    const F8 F = Max(Div(Add(Add(Mul(A, DX), Mul(Bn, DY)), Mul(C, DZ)), _mm256_sqrt_ps(Sum)), Zero);
    const Rounded Lit = Round(Div(Mul(Mul(Sub(C63, Level.Value), F), C5e5), Add(Sum, C5e5)), ELit);
    ZlLeast = Min(Zl, ZlLeast);
    SumLeast = Min(Sum, SumLeast);

    const F8 Sure = And(And(Level.Sure, SureProbe), And(SureShadow, Or(Shadow, Lit.Sure)));
    const F8 Index = Add(Add(RGB, Level.Value), AndNot(Shadow, Lit.Value));
    // The low bytes of the eight indices.
    const __m256i Words = _mm256_and_si256(_mm256_cvttps_epi32(Index), _mm256_set1_epi32(0xFF));
    const __m128i Packed = _mm_packus_epi32(_mm256_castsi256_si128(Words),
                                            _mm256_extracti128_si256(Words, 1));
    const std::uint64_t Bytes =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(Packed, Packed)));
    const int SureBits = _mm256_movemask_ps(Sure);
    if (SureBits == 0xFF && Shown == 0x0101010101010101u && B.Offset[i + 7] - B.Offset[i] == 7) {
      std::memcpy(Frame + B.Offset[i], &Bytes, 8);
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      if (!B.Visible[i + k]) continue;
      if (SureBits & (1 << k))
        Frame[B.Offset[i + k]] = static_cast<std::uint8_t>(Bytes >> (8 * k));
      else
        Unsure[Unsures++] = i + k;
    }
  }

  // The lower bounds the errors were derived with must hold for every
  // pixel computed, with the error of the float value taken off.
  alignas(32) float Least[2][8];
  _mm256_store_ps(Least[0], ZlLeast);
  _mm256_store_ps(Least[1], SumLeast);
  bool Held = true;
  double ZlSeen = Least[0][0], SumSeen = Least[1][0];
  for (int k = 0; k < 8; ++k) {
    Held = Held && Least[0][k] - E.ZlSlack >= S.ZlAtLeast && Least[1][k] - E.SumSlack >= S.SumAtLeast;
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
