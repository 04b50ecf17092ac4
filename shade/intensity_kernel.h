// The batch shading, written once for every lane width. A lane pack P (one
// double, an SSE2 pair or an AVX2 quadruple) supplies IEEE add, subtract,
// multiply, divide and square root, which are correctly rounded whatever the
// width, and exact compares, selects and integer conversions. The steps
// below are those of the per-pixel code, in its order and grouping; a branch
// of the per-pixel code becomes a select, so every lane computes both sides
// and keeps the one its own pixel would have taken.
//
// Only templates on P live here: each instruction set's file instantiates
// them with its own pack type, local to that file, so no code compiled for
// one instruction set can stand in for another's.
#pragma once

#include <cstdint>

#include "shade/intensity_batch.h"

namespace intensity_kernel {

// floor(D) for |D| < 2^31, then the rounding of OkrSim, halves down. D is
// held to a range first that changes no result: every value beyond it
// clamps to the same end anyway, and the floor stays within 32 bits.
template <class P>
typename P::V RoundHalfDown(typename P::V D, double Low, double High, double Min, double Max) {
  const auto Nan = P::Unordered(D, D);
  const auto d = P::Max(P::Min(D, P::Set(High)), P::Set(Low));
  auto I = P::Floor(d);
  I = P::Select(P::Gt(P::Sub(d, I), P::Set(0.5)), P::Add(I, P::Set(1)), I);
  I = P::Max(P::Min(I, P::Set(Max)), P::Set(Min));
  return P::Select(Nan, P::Set(0), I);  // OkrSim's answer to NaN
}

template <class P>
typename P::V OkrSim(typename P::V D) {
  return RoundHalfDown<P>(D, -40000, 40000, -32768, 32767);
}

template <class P>
typename P::V OkrSimU(typename P::V D) {
  return RoundHalfDown<P>(D, -1, 70000, 0, 65535);
}

template <class P>
void ShadePixels(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame) {
  using V = typename P::V;
  const V KA = P::Set(S.KA), KB = P::Set(S.KB), Fokus = P::Set(S.Fokus);
  const V E00 = P::Set(S.EtoL[0][0]), E10 = P::Set(S.EtoL[1][0]), E20 = P::Set(S.EtoL[2][0]),
          E30 = P::Set(S.EtoL[3][0]);
  const V E01 = P::Set(S.EtoL[0][1]), E11 = P::Set(S.EtoL[1][1]), E21 = P::Set(S.EtoL[2][1]),
          E31 = P::Set(S.EtoL[3][1]);
  const V E02 = P::Set(S.EtoL[0][2]), E12 = P::Set(S.EtoL[1][2]), E22 = P::Set(S.EtoL[2][2]),
          E32 = P::Set(S.EtoL[3][2]);
  const V XeLight = P::Set(S.XeLight), YeLight = P::Set(S.YeLight), ZeLight = P::Set(S.ZeLight);
  const V A = P::Set(S.A), Bn = P::Set(S.B), C = P::Set(S.C);
  const V FokusL = P::Set(S.FokusL), NegFokusL = P::Set(-S.FokusL);
  const V ICSLmin = P::Set(S.ICSLmin), ICSLmax = P::Set(S.ICSLmax);
  const V KLA = P::Set(S.KLA), KLB = P::Set(S.KLB);
  const V Zero = P::Set(0), One = P::Set(1);

  for (int i = 0; i < B.Count; i += P::kLanes) {
    const V H = P::Load(B.H + i), Xst = P::Load(B.Xst + i);
    // The eye-space point: Ze = KA / (H + KB), Xe = (Xst - 160) * Ze / Fokus,
    // Ye = -(Y - 100) * Ze / Fokus.
    const V Ze = P::Div(KA, P::Add(H, KB));
    const V Xe = P::Div(P::Mul(P::Sub(Xst, P::Set(160)), Ze), Fokus);
    const V Ye = P::Div(P::Mul(P::Load(B.Row + i), Ze), Fokus);

    // Intensity. The ramp's first index by integer division (toward zero),
    // exact in doubles: Color / 64 is exact, so is its truncation.
    const V Color = OkrSim<P>(P::Load(B.V + i));
    const V RGB = P::Mul(P::Trunc(P::Div(Color, P::Set(64))), P::Set(64));
    V level = P::Sub(Color, RGB);
    const V De = P::Sqrt(P::Add(P::Add(P::Mul(Xe, Xe), P::Mul(Ye, Ye)), P::Mul(Ze, Ze)));
    level = OkrSim<P>(
        P::Mul(level, P::Div(P::Set(100000), P::Add(P::Mul(De, De), P::Set(100000)))));

    if (S.Light) {
      const V Xl = P::Add(P::Add(P::Add(P::Mul(Xe, E00), P::Mul(Ye, E10)), P::Mul(Ze, E20)), E30);
      const V Yl = P::Add(P::Add(P::Add(P::Mul(Xe, E01), P::Mul(Ye, E11)), P::Mul(Ze, E21)), E31);
      const V Zl = P::Add(P::Add(P::Add(P::Mul(Xe, E02), P::Mul(Ye, E12)), P::Mul(Ze, E22)), E32);
      const V X = OkrSim<P>(P::Add(P::Div(P::Mul(FokusL, Xl), Zl), P::Set(150)));
      const V Y = OkrSim<P>(P::Add(P::Div(P::Mul(NegFokusL, Yl), Zl), P::Set(150)));

      const V DX = P::Sub(Xe, XeLight), DY = P::Sub(Ye, YeLight), DZ = P::Sub(Ze, ZeLight);
      const V Dl = P::Sqrt(P::Add(P::Add(P::Mul(DX, DX), P::Mul(DY, DY)), P::Mul(DZ, DZ)));

      V F = One;
      if (!S.EdgePoint) {
        const V CosL =
            P::Div(P::Add(P::Add(P::Mul(A, DX), P::Mul(Bn, DY)), P::Mul(C, DZ)), Dl);
        F = P::Select(P::Lt(CosL, Zero), Zero, CosL);
      }

      // Only cells 1..298 and points within the light's depth range are
      // looked up; every other point is lit.
      const auto Probe =
          P::And(P::And(P::And(P::Gt(X, Zero), P::Lt(X, P::Set(299))),
                        P::And(P::Gt(Y, Zero), P::Lt(Y, P::Set(299)))),
                 P::And(P::Ge(Zl, ICSLmin), P::Le(Zl, ICSLmax)));
      auto Shadow = Probe;
      if (P::Any(Probe)) {
        const V Cell = P::Select(Probe, P::Add(P::Mul(Y, P::Set(300)), X), Zero);
        const V Stored = P::LoadCells(S.LBuffer, Cell);
        const V T = OkrSimU<P>(P::Add(P::Sub(P::Div(KLA, Zl), KLB), P::Set(2000)));
        Shadow = P::And(Probe, P::Ge(Stored, T));
      }
      const V Lit = OkrSim<P>(
          P::Div(P::Mul(P::Mul(P::Sub(P::Set(63), level), F), P::Set(500000)),
                 P::Add(P::Mul(Dl, Dl), P::Set(500000))));
      level = P::Select(Shadow, level, P::Add(level, Lit));
    }

    std::int32_t Index[P::kLanes];
    P::StoreInt32(P::Add(RGB, level), Index);
    const int n = B.Count - i < P::kLanes ? B.Count - i : P::kLanes;
    for (int k = 0; k < n; ++k) Frame[B.Offset[i + k]] = static_cast<std::uint8_t>(Index[k] & 0xFF);
  }
}

}  // namespace intensity_kernel
