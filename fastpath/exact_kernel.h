// The exact kernels of the batched paths, written once for every lane
// width: the depth codes of summed runs, the light buffer's cells, and the
// shading of a batch. A lane pack P (one double, an SSE2 pair or an AVX2
// quadruple) supplies IEEE add, subtract, multiply, divide and square root,
// which are correctly rounded whatever the width, and exact compares,
// selects and integer conversions. The steps below are those of the
// per-pixel code, in its order and grouping; a branch of the per-pixel code
// becomes a select, so every lane computes both sides and keeps the one its
// own pixel would have taken.
//
// Only templates on P live here: each instruction set's file instantiates
// them with its own pack type, local to that file, so no code compiled for
// one instruction set can stand in for another's.
#pragma once

#include <cstdint>
#include <limits>

#include "fastpath/pixel_batch.h"
#include "scene/depth_code.h"
#include "scene/records.h"

namespace exact_kernel {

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

// Rounding for values that are only compared afterwards, where the clamps
// and the NaN answer of OkrSim cannot change the outcome (each use says
// why). Packs whose floor covers every double (P::kFloorAll) skip the hold
// to a 32-bit range as well.
template <class P>
typename P::V RoundOnly(typename P::V D, double Low, double High) {
  const auto d = P::kFloorAll ? D : P::Max(P::Min(D, P::Set(High)), P::Set(Low));
  const auto I = P::Floor(d);
  return P::Add(I, P::Keep(P::Gt(P::Sub(d, I), P::Set(0.5)), P::Set(1)));
}

// Unclamped: neither code can reach a clamp, so plain rounding gives
// OkrSimU.
template <class P>
void DepthCodes(const double* H, int n, bool Unclamped, std::uint16_t* Code,
                std::uint16_t* HiddenAt) {
  if (Unclamped) {
    for (int i = 0; i < n; i += P::kLanes) {
      const typename P::V h = P::Load(H + i);
      P::StoreUint16(RoundOnly<P>(h, 0, 65535), Code + i);
      P::StoreUint16(RoundOnly<P>(P::Add(h, P::Set(kDepthTolerance)), 0, 65535), HiddenAt + i);
    }
    return;
  }
  for (int i = 0; i < n; i += P::kLanes) {
    const typename P::V h = P::Load(H + i);
    P::StoreUint16(OkrSimU<P>(h), Code + i);
    P::StoreUint16(OkrSimU<P>(P::Add(h, P::Set(kDepthTolerance))), HiddenAt + i);
  }
}

// The nearest code per light-buffer cell: no tolerance, an equal code
// changes nothing.
template <class P>
void OfferLightCodes(const double* H, int n, bool Unclamped, std::uint16_t* Cells) {
  constexpr int L = P::kLanes;
  int i = 0;
  for (; i + L <= n; i += L) {
    const typename P::V h = P::Load(H + i);
    P::MaxUint16(Unclamped ? RoundOnly<P>(h, 0, 65535) : OkrSimU<P>(h), Cells + i);
  }
  if (i < n) {
    // The last few cells of the run: the codes go through a scratch row so
    // that no cell past the run is touched.
    std::uint16_t Rest[L];
    for (int k = 0; k < L; ++k) Rest[k] = i + k < n ? Cells[i + k] : 0;
    const typename P::V h = P::Load(H + i);
    P::MaxUint16(Unclamped ? RoundOnly<P>(h, 0, 65535) : OkrSimU<P>(h), Rest);
    for (int k = 0; i + k < n; ++k) Cells[i + k] = Rest[k];
  }
}

// The dimmed level from the table, for a batch of one colour whose squared
// eye distances W.Sum span few of the table's steps: the steps below the
// batch's least distance count for every pixel, those above its greatest
// for none, and the few in between are compared pixel by pixel. False (and
// nothing written) when the span holds too many steps for that to pay.
template <class P>
bool DimByTable(const ShadeInputs& S, ShadeScratch& W, int Groups) {
  using V = typename P::V;
  constexpr int kMaxWindow = 4;
  // From the infinities, not from the first group: a NaN in one of its
  // lanes would stay there and make the bounds NaN.
  V Lo = P::Set(1e308 * 10), Hi = P::Set(-1e308 * 10);
  for (int a = 0; a < Groups; ++a) {
    const V s = P::Load(W.Sum + W.Active[a]);
    Lo = P::Min(s, Lo);  // a NaN lane leaves the bound as it is
    Hi = P::Max(s, Hi);
  }
  const double Least = P::MinLane(Lo), Most = P::MaxLane(Hi);
  // Thresholds fall as the step k grows: steps k >= Below count for every
  // pixel, steps in [First, Below) may.
  const double* T = S.Dim;
  int Below = S.DimSteps;
  while (Below > 0 && T[Below - 1] <= Least) --Below;
  int First = Below;
  while (First > 0 && T[First - 1] <= Most) --First;
  const int Window = Below - First;
  if (Window > kMaxWindow) return false;
  V Step[kMaxWindow];
  const double Unused = std::numeric_limits<double>::quiet_NaN();
  for (int k = 0; k < kMaxWindow; ++k) Step[k] = P::Set(k < Window ? T[First + k] : Unused);
  const V Base = P::Set(S.Level0 - (S.DimSteps - Below)), One = P::Set(1), Zero = P::Set(0);
  for (int a = 0; a < Groups; ++a) {
    const int i = W.Active[a];
    const V s = P::Load(W.Sum + i);
    // Unused steps are NaN, which no s is >= (not even an infinite one, which
    // every real step dims, down to level 0 as the division gives).
    V Drops = P::Keep(P::Ge(s, Step[0]), One);
    for (int k = 1; k < kMaxWindow; ++k) Drops = P::Add(Drops, P::Keep(P::Ge(s, Step[k]), One));
    const V Level = P::Sub(Base, Drops);
    P::Store(W.Level + i, P::Select(P::Unordered(s, s), Zero, Level));
  }
  return true;
}

// Each stage below is a loop over the whole batch; the values between
// stages are kept in W. The grouping of every expression is that of the
// per-pixel code.
template <class P>
void ShadePixels(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W, std::uint8_t* Frame) {
  using V = typename P::V;
  constexpr int L = P::kLanes;
  const int n = B.Count;
  const V Zero = P::Set(0), One = P::Set(1);

  // The lane groups with a visible pixel; the others are skipped throughout.
  int Groups = 0;
  for (int i = 0; i < n; i += L) {
    if (P::AnyVisible(B.Visible + i)) W.Active[Groups++] = i;
  }

  // The eye-space point: Ze = KA / (H + KB), Xe = (Xst - 160) * Ze / Fokus,
  // Ye = -(Y - 100) * Ze / Fokus; and Xe^2 + Ye^2 + Ze^2 for Intensity.
  {
    const V KA = P::Set(S.KA), KB = P::Set(S.KB), Fokus = P::Set(S.Fokus);
    for (int a = 0; a < Groups; ++a) {
      const int i = W.Active[a];
      const V Ze = P::Div(KA, P::Add(P::Load(B.H + i), KB));
      const V Xe = P::Div(P::Mul(P::Sub(P::Load(B.Xst + i), P::Set(kScreenCentreX)), Ze), Fokus);
      const V Ye = P::Div(P::Mul(P::Load(B.Row + i), Ze), Fokus);
      P::Store(W.Xe + i, Xe);
      P::Store(W.Ye + i, Ye);
      P::Store(W.Ze + i, Ze);
      P::Store(W.Sum + i, P::Add(P::Add(P::Mul(Xe, Xe), P::Mul(Ye, Ye)), P::Mul(Ze, Ze)));
    }
  }

  // Intensity: the ramp, and the level dimmed by the distance from the eye,
  // De = sqrt(Xe^2 + Ye^2 + Ze^2), by 100000 / (De^2 + 100000).
  const bool SameRGB = S.SameColor;
  if (Groups == 0) return;
  if (!(S.SameColor && S.Dim && DimByTable<P>(S, W, Groups))) {
    for (int a = 0; a < Groups; ++a) {
      const int i = W.Active[a];
      const V De = P::Sqrt(P::Load(W.Sum + i));
      P::Store(W.Sum + i, P::Add(P::Mul(De, De), P::Set(100000)));
    }
    for (int a = 0; a < Groups; ++a) {
      const int i = W.Active[a];
      V RGB = P::Set(S.RGB), Level0 = P::Set(S.Level0);
      if (!S.SameColor) {
        // The ramp's first index by integer division toward zero, exact in
        // doubles: Color / 64 is exact, and so is its truncation.
        const V Color = OkrSim<P>(P::Load(B.V + i));
        RGB = P::Mul(P::Trunc(P::Div(Color, P::Set(64))), P::Set(64));
        Level0 = P::Sub(Color, RGB);
        P::Store(W.RGB + i, RGB);
      }
      const V Dim = P::Div(P::Set(100000), P::Load(W.Sum + i));
      P::Store(W.Level + i, OkrSim<P>(P::Mul(Level0, Dim)));
    }
  }

  if (S.Light) {
    // The point in light coordinates and its light-buffer cell. The cell
    // is only compared with 1..298 and used when it lies there, where
    // OkrSim's clamps and its answer to NaN play no part.
    {
      const V E00 = P::Set(S.EtoL[0][0]), E10 = P::Set(S.EtoL[1][0]), E20 = P::Set(S.EtoL[2][0]),
              E30 = P::Set(S.EtoL[3][0]);
      const V E01 = P::Set(S.EtoL[0][1]), E11 = P::Set(S.EtoL[1][1]), E21 = P::Set(S.EtoL[2][1]),
              E31 = P::Set(S.EtoL[3][1]);
      const V E02 = P::Set(S.EtoL[0][2]), E12 = P::Set(S.EtoL[1][2]), E22 = P::Set(S.EtoL[2][2]),
              E32 = P::Set(S.EtoL[3][2]);
      const V FokusL = P::Set(S.FokusL), NegFokusL = P::Set(-S.FokusL), C150 = P::Set(kLightCentre);
      for (int a = 0; a < Groups; ++a) {
        const int i = W.Active[a];
        const V Xe = P::Load(W.Xe + i), Ye = P::Load(W.Ye + i), Ze = P::Load(W.Ze + i);
        const V Xl = P::Add(P::Add(P::Add(P::Mul(Xe, E00), P::Mul(Ye, E10)), P::Mul(Ze, E20)), E30);
        const V Yl = P::Add(P::Add(P::Add(P::Mul(Xe, E01), P::Mul(Ye, E11)), P::Mul(Ze, E21)), E31);
        const V Zl = P::Add(P::Add(P::Add(P::Mul(Xe, E02), P::Mul(Ye, E12)), P::Mul(Ze, E22)), E32);
        P::Store(W.Zl + i, Zl);
        P::Store(W.CellX + i,
                 RoundOnly<P>(P::Add(P::Div(P::Mul(FokusL, Xl), Zl), C150), -40000, 40000));
        P::Store(W.CellY + i,
                 RoundOnly<P>(P::Add(P::Div(P::Mul(NegFokusL, Yl), Zl), C150), -40000, 40000));
      }
    }

    // The shadow test. Only cells 1..298 and points within the light's
    // depth range are looked up; every other point is lit. With KLA and
    // KLB finite, the light depth code of a looked-up point is never NaN,
    // and a code at or below 0 shadows like 0 (no cell holds less), so only
    // the upper clamp of OkrSimU matters.
    {
      const V ICSLmin = P::Set(S.ICSLmin), ICSLmax = P::Set(S.ICSLmax);
      const V KLA = P::Set(S.KLA), KLB = P::Set(S.KLB), C299 = P::Set(kLightLast),
              C300 = P::Set(kLightSize);
      for (int a = 0; a < Groups; ++a) {
        const int i = W.Active[a];
        const V X = P::Load(W.CellX + i), Y = P::Load(W.CellY + i), Zl = P::Load(W.Zl + i);
        const auto Probe = P::And(
            P::And(P::And(P::Gt(X, Zero), P::Lt(X, C299)), P::And(P::Gt(Y, Zero), P::Lt(Y, C299))),
            P::And(P::Ge(Zl, ICSLmin), P::Le(Zl, ICSLmax)));
        auto Shadow = Probe;
        if (P::Any(Probe)) {
          const V Stored = P::LoadCells(S.LBuffer, P::Keep(Probe, P::Add(P::Mul(Y, C300), X)));
          const V Code = P::Add(P::Sub(P::Div(KLA, Zl), KLB), P::Set(kDepthTolerance));
          const V T = S.FiniteLightCodes ? P::Min(RoundOnly<P>(Code, -1, 70000), P::Set(65535))
                                         : OkrSimU<P>(Code);
          Shadow = P::And(Probe, P::Ge(Stored, T));
        }
        P::StoreMask(W.Shadow + i, Shadow);
      }
    }

    // Lit points: the level raised towards 63 by the light's distance Dl
    // and, for polygon points, the angle factor F. A point in shadow keeps
    // its level, so a group of lanes all in shadow skips the work.
    {
      const V XeLight = P::Set(S.XeLight), YeLight = P::Set(S.YeLight), ZeLight = P::Set(S.ZeLight);
      const V A = P::Set(S.A), Bn = P::Set(S.B), C = P::Set(S.C);
      const V C63 = P::Set(63), C500000 = P::Set(500000);
      for (int a = 0; a < Groups; ++a) {
        const int i = W.Active[a];
        const auto Shadow = P::LoadMask(W.Shadow + i);
        if (P::All(Shadow)) continue;
        const V DX = P::Sub(P::Load(W.Xe + i), XeLight), DY = P::Sub(P::Load(W.Ye + i), YeLight),
                DZ = P::Sub(P::Load(W.Ze + i), ZeLight);
        const V Dl = P::Sqrt(P::Add(P::Add(P::Mul(DX, DX), P::Mul(DY, DY)), P::Mul(DZ, DZ)));
        V F = One;
        if (!S.EdgePoint) {
          const V CosL = P::Div(P::Add(P::Add(P::Mul(A, DX), P::Mul(Bn, DY)), P::Mul(C, DZ)), Dl);
          F = P::Select(P::Lt(CosL, Zero), Zero, CosL);
        }
        const V Level = P::Load(W.Level + i);
        const V Lit = OkrSim<P>(P::Div(P::Mul(P::Mul(P::Sub(C63, Level), F), C500000),
                                       P::Add(P::Mul(Dl, Dl), C500000)));
        P::Store(W.Level + i, P::Select(Shadow, Level, P::Add(Level, Lit)));
      }
    }
  }

  // The palette index, RGB + level, of every visible pixel; SetPlot keeps
  // its low 8 bits. Four visible pixels side by side take one store.
  const V RGB = P::Set(S.RGB);
  for (int a = 0; a < Groups; ++a) {
    const int i = W.Active[a];
    const V Index = P::Add(SameRGB ? RGB : P::Load(W.RGB + i), P::Load(W.Level + i));
    if (P::AllVisible(B.Visible + i) && B.Offset[i + L - 1] - B.Offset[i] == L - 1) {
      P::StoreBytes(Index, Frame + B.Offset[i]);
      continue;
    }
    std::int32_t Each[L];
    P::StoreInt32(Index, Each);
    for (int k = 0; k < L; ++k)
      if (B.Visible[i + k]) Frame[B.Offset[i + k]] = static_cast<std::uint8_t>(Each[k] & 0xFF);
  }
}

}  // namespace exact_kernel
