// One pass of the checked shading, eight pixels at a time in single
// precision, written once for every instruction set. Its five decisions
// follow the rows of the table in fastpath/README.md, each against the
// threshold CheckedConstantsOf worked out for the batch; a visible pixel
// that one of them leaves unsettled is listed for the per-pixel code.
//
// The work is split in passes over a chunk of the batch, so that the long
// chain of each group of eight (two divisions, then the cell, the lookup,
// the light term's square root and division) overlaps with those of other
// groups instead of each waiting for its own; a chunk's records stay in the
// first-level cache from one pass to the next.
//
// A lane pack P holds eight floats (one AVX2 register, two 128-bit ones)
// with IEEE add, subtract, multiply, divide and square root, rounding to
// the nearest whole number with ties to even, and the x86 rules where
// those differ between instruction sets: Min and Max give their second
// operand when unordered, and a conversion to a 32-bit integer of a value
// beyond it or NaN gives the least one. Only templates on P live here:
// each instruction set's file instantiates them with its own pack type,
// local to that file, so no code compiled for one instruction set can
// stand in for another's.
#pragma once

#include <cstdint>
#include <cstring>

#include "fastpath/checked_shading.h"
#include "scene/records.h"

namespace checked_kernel {

// OkrSim's rounding of x, where every value within the bound of x rounds
// the same way: x lies farther than the bound from every halfway point,
// |x - rint(x)| < 1/2 - bound (x - rint(x) is exact in floats). There the
// nearest integer is the rounding, whichever way halves would go.
template <class P>
struct Rounded {
  typename P::F Value, Sure;
};
template <class P>
Rounded<P> Round(typename P::F x, typename P::F SureWithin) {
  const typename P::F I = P::Nearest(x);
  return {I, P::Lt(P::Abs(P::Sub(x, I)), SureWithin)};
}

// The byte mask of each set of eight lanes: 0xFF in byte k where bit k is
// set.
template <class P>
struct ByteMasks {
  std::uint64_t Of[256];
  constexpr ByteMasks() : Of{} {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b >> k & 1) Of[b] |= std::uint64_t{0xFF} << (8 * k);
  }
};
template <class P>
inline constexpr ByteMasks<P> kByteMasks;

// What each pass over the batch leaves for the next, per group of eight
// pixels.
template <class P>
struct Group {
  using F = typename P::F;
  F Xe, Ye, Ze;      // the eye-space point
  F Dot, DlSquared;  // for the light term
  F Level;           // the dimmed level
  F Probe;           // the lanes that look their cell up
  F SureShadow,
      SureLight;  // a cell value at or above SureShadow shadows surely, below SureLight lights
  alignas(32) std::int32_t Cell[8];  // the light-buffer cell, then its value
  // For the lanes of Doubt: the steps from Cell to the other candidate
  // cells (0 along an axis whose rounding is settled), and the greatest
  // value among the candidates, Cell then holding the least.
  alignas(32) std::int32_t StepX[8], StepY[8], Most[8];
  int First;      // the group's first pixel
  int Sure;       // the lanes whose level and probe are settled
  int Doubt;      // the lanes whose cell alone is unsettled, with every candidate probed
  bool Lit;       // false: the light term is surely 0 in every lane
  bool AnyProbe;  // some lane looks its cell up
};

// Groups of eight a chunk: enough for the passes' chains to overlap, few
// enough for their records (7 KB with AVX2) to stay in the first-level
// cache. On the machine of docs/speed.md a turn took 4% longer with all the
// batch's groups at once (161), 2% longer with 8 or 32.
inline constexpr int kChunkGroups = 16;

template <class P>
float LeastLane(typename P::F a) {
  alignas(32) float Lanes[8];
  P::Store(Lanes, a);
  float Least = Lanes[0];
  for (int k = 1; k < 8; ++k) Least = Lanes[k] < Least ? Lanes[k] : Least;
  return Least;
}

// The Visible flags of eight pixels as one word: 0 when none is visible.
template <class P>
std::uint64_t VisibleFlags8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// SurelyIn: K.DepthSurelyIn, every lane's light depth within its range
// (decision 3 settled for the whole batch).
template <class P, bool SurelyIn>
CheckedLeast CheckedPassWith(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame) {
  using F = typename P::F;
  const int n = B.Count;
  const F KA = P::Set(K.KA), KB = P::Set(K.KB), RFokus = P::Set(K.RFokus);
  const F E00 = P::Set(K.EtoL[0][0]), E10 = P::Set(K.EtoL[1][0]), E20 = P::Set(K.EtoL[2][0]),
          E30 = P::Set(K.EtoL[3][0]);
  const F E01 = P::Set(K.EtoL[0][1]), E11 = P::Set(K.EtoL[1][1]), E21 = P::Set(K.EtoL[2][1]),
          E31 = P::Set(K.EtoL[3][1]);
  const F E02 = P::Set(K.EtoL[0][2]), E12 = P::Set(K.EtoL[1][2]), E22 = P::Set(K.EtoL[2][2]),
          E32 = P::Set(K.EtoL[3][2]);
  const F XeL = P::Set(K.XeLight), YeL = P::Set(K.YeLight), ZeL = P::Set(K.ZeLight);
  const F A = P::Set(K.A), Bn = P::Set(K.B), C = P::Set(K.C);
  const F FL = P::Set(K.FokusL), KLA = P::Set(K.KLA);
  const F InLo = P::Set(K.SurelyInLow), InHi = P::Set(K.SurelyInHigh);
  const F OutLo = P::Set(K.SurelyOutLow), OutHi = P::Set(K.SurelyOutHigh);
  const F ShadowOffset = P::Set(K.SureShadowOffset), LightOffset = P::Set(K.SureLightOffset);
  const F L0e5 = P::Set(K.Level0x100000), C1e5 = P::Set(100000), C5e5 = P::Set(500000);
  // The light buffer's centre, its size, and the last cell the shadow test
  // looks up; the screen's centre column.
  const F Zero = P::Set(0), One = P::Set(1), C63 = P::Set(63), C150 = P::Set(kLightCentre),
          C298 = P::Set(kLightLast - 1), C300 = P::Set(kLightSize), C160 = P::Set(kScreenCentreX),
          Top = P::Set(65535);
  const F LevelWithin = P::Set(K.LevelSureWithin), CellXWithin = P::Set(K.CellXSureWithin),
          CellYWithin = P::Set(K.CellYSureWithin), LightTermWithin = P::Set(K.LightTermSureWithin);
  const F UnlitBelow = P::Set(K.SurelyUnlitBelow), RGB = P::Set(K.RGB);
  const F AllOnes = P::AllOnes();
  F ZlLeast = P::Set(3.0e38f), DlSquaredLeast = ZlLeast;

  // The eye-space point as the per-pixel code rebuilds it, and the
  // numerator of the angle factor.
  Group<P> Groups[kChunkGroups];
  int* Unsure = W.Unsure;
  int Unsures = 0;
  for (int Next = 0; Next < n;) {
    int Count = 0;
    for (; Next < n && Count < kChunkGroups; Next += 8) {
      const int i = Next;
      if (VisibleFlags8<P>(B.Visible + i) == 0) continue;
      Group<P>& G = Groups[Count++];
      G.First = i;
      const F Ze = P::Div(KA, P::Add(P::Load(B.HF + i), KB)), ZeF = P::Mul(Ze, RFokus);
      const F Xe = P::Mul(P::Sub(P::Load(B.XstF + i), C160), ZeF);
      const F Ye = P::Mul(P::Load(B.RowF + i), ZeF);
      G.Xe = Xe, G.Ye = Ye, G.Ze = Ze;
      const F DX = P::Sub(Xe, XeL), DY = P::Sub(Ye, YeL), DZ = P::Sub(Ze, ZeL);
      G.Dot = P::Add(P::Add(P::Mul(A, DX), P::Mul(Bn, DY)), P::Mul(C, DZ));
      G.DlSquared = P::Add(P::Add(P::Mul(DX, DX), P::Mul(DY, DY)), P::Mul(DZ, DZ));
      // Where Dot is surely below 0, so is CosL: F is 0 and so is the light
      // term, in shadow or not. A group with all its lanes so needs nothing
      // but its level.
      G.Lit = P::Bits(P::Lt(G.Dot, UnlitBelow)) != 0xFF;
      DlSquaredLeast = P::Min(G.DlSquared, DlSquaredLeast);
    }

    // 1. The dimmed level; 2. and 3. the light-buffer cell and whether it is
    // probed; and the bounds of 4. for the cell value.
    for (int g = 0; g < Count; ++g) {
      Group<P>& G = Groups[g];
      const F Xe = G.Xe, Ye = G.Ye, Ze = G.Ze;
      const Rounded<P> Level = Round<P>(
          P::Div(L0e5,
                 P::Add(P::Add(P::Add(P::Mul(Xe, Xe), P::Mul(Ye, Ye)), P::Mul(Ze, Ze)), C1e5)),
          LevelWithin);
      G.Level = Level.Value;
      G.AnyProbe = false;
      if (!G.Lit) {
        G.Sure = P::Bits(Level.Sure);
        continue;
      }
      const F Xl = P::Add(P::Add(P::Add(P::Mul(Xe, E00), P::Mul(Ye, E10)), P::Mul(Ze, E20)), E30);
      const F Yl = P::Add(P::Add(P::Add(P::Mul(Xe, E01), P::Mul(Ye, E11)), P::Mul(Ze, E21)), E31);
      const F Zl = P::Add(P::Add(P::Add(P::Mul(Xe, E02), P::Mul(Ye, E12)), P::Mul(Ze, E22)), E32);
      ZlLeast = P::Min(Zl, ZlLeast);
      const F Rz = P::Div(One, Zl), Ratio = P::Mul(FL, Rz);
      const F Xc = P::Add(P::Mul(Xl, Ratio), C150), Yc = P::Sub(C150, P::Mul(Yl, Ratio));
      const Rounded<P> X = Round<P>(Xc, CellXWithin);
      const Rounded<P> Y = Round<P>(Yc, CellYWithin);
      const F InX = P::And(P::Ge(X.Value, One), P::Le(X.Value, C298));
      const F InY = P::And(P::Ge(Y.Value, One), P::Le(Y.Value, C298));
      F Probe = P::And(InX, InY), SureProbe = P::And(X.Sure, Y.Sure);
      if constexpr (!SurelyIn) {
        const F InZ = P::And(P::Ge(Zl, InLo), P::Le(Zl, InHi)),
                OutZ = P::Or(P::Lt(Zl, OutLo), P::Gt(Zl, OutHi));
        Probe = P::And(Probe, InZ);
        // The probe is settled when both cell coordinates are and the depth
        // lies surely within range, or when it lies surely outside.
        SureProbe = P::Or(P::And(SureProbe, InZ), OutZ);
      }
      G.Probe = Probe;
      G.AnyProbe = P::Bits(Probe) != 0;
      G.Sure = P::Bits(P::And(Level.Sure, SureProbe));
      // A cell coordinate that is not settled rounds either to its nearest
      // integer or to the one beyond it on the side of its value: the bound
      // is under 1/4, so the true value lies within twice the bound of the
      // halfway point between them. Where the level is settled, the depth
      // lies surely in range and every candidate cell is probed, the shadow
      // test is settled if all the candidates' values fall on the same side
      // of it. Where both candidates of one coordinate lie outside the
      // buffer, no candidate cell is probed: the point is surely not in
      // shadow.
      const int Open = P::Bits(P::AndNot(SureProbe, Level.Sure));
      G.Doubt = 0;
      if (Open != 0) {
        const F Sign = P::Set(-0.0f);
        const F Sx = P::AndNot(X.Sure, P::Or(One, P::And(Sign, P::Sub(Xc, X.Value))));
        const F Sy = P::AndNot(Y.Sure, P::Or(One, P::And(Sign, P::Sub(Yc, Y.Value))));
        const F Xo = P::Add(X.Value, Sx), Yo = P::Add(Y.Value, Sy);
        const F InXo = P::And(P::Ge(Xo, One), P::Le(Xo, C298)),
                InYo = P::And(P::Ge(Yo, One), P::Le(Yo, C298));
        const F Outside =
            P::Or(P::AndNot(P::Or(InX, InXo), AllOnes), P::AndNot(P::Or(InY, InYo), AllOnes));
        G.Sure |= Open & P::Bits(Outside);
        G.Doubt = P::Bits(P::AndNot(P::And(X.Sure, Y.Sure), P::And(Level.Sure, Probe))) &
                  P::Bits(P::And(InXo, InYo));
        P::StoreInt32(G.StepX, Sx);
        P::StoreInt32(G.StepY, P::Mul(Sy, C300));
      }
      // Cells 1..298 of rows 1..298 where the probe holds, else cell 0
      // (exact in floats, below 2^24).
      P::StoreInt32(G.Cell, P::And(Probe, P::Add(P::Mul(Y.Value, C300), X.Value)));
      // Only the upper clamp of OkrSimU matters: a code at or below 0
      // shadows like 0, and a bound below 0 shadows every cell surely and
      // lights none.
      const F Q = P::Mul(KLA, Rz);
      G.SureShadow = P::Min(P::Add(Q, ShadowOffset), Top);
      G.SureLight = P::Min(P::Add(Q, LightOffset), Top);
    }

    // The lookups, each group's eight at once.
    for (int g = 0; g < Count; ++g) {
      Group<P>& G = Groups[g];
      if (!G.AnyProbe) continue;
      if (G.Doubt == 0) {
        for (int k = 0; k < 8; ++k) G.Cell[k] = K.LBuffer[G.Cell[k]];
        continue;
      }
      // The two or four candidate cells of each doubtful lane (the same
      // cell twice along a settled axis): their least and greatest values.
      for (int k = 0; k < 8; ++k) {
        const int c = G.Cell[k];
        int Lo = K.LBuffer[c], Hi = Lo;
        if (G.Doubt >> k & 1) {
          const int dx = G.StepX[k], dy = G.StepY[k];
          const int Others[3] = {K.LBuffer[c + dx], K.LBuffer[c + dy], K.LBuffer[c + dx + dy]};
          for (const int v : Others) Lo = v < Lo ? v : Lo, Hi = v > Hi ? v : Hi;
        }
        G.Cell[k] = Lo;
        G.Most[k] = Hi;
      }
    }

    // 4. The shadow test, 5. the light term where it counts, and the indices.
    for (int g = 0; g < Count; ++g) {
      const Group<P>& G = Groups[g];
      int Sure = G.Sure;
      F Index = P::Add(RGB, G.Level);
      if (G.Lit) {
        F Shadow = Zero;
        if (G.AnyProbe) {
          const F Stored = P::LoadInt32(G.Cell);
          const F Dark = P::Ge(Stored, G.SureShadow), Bright = P::Lt(Stored, G.SureLight);
          Shadow = P::And(G.Probe, Dark);
          Sure &= P::Bits(P::Or(P::AndNot(G.Probe, AllOnes), P::Or(Dark, Bright)));
          if (G.Doubt != 0) {
            // A doubtful lane is settled when its least candidate shadows
            // surely or its greatest lights surely; Stored is the least, so
            // Shadow holds the lane's outcome, and one that may turn out lit
            // keeps the group from skipping the light term.
            const F Most = P::LoadInt32(G.Most);
            Sure |= G.Doubt & P::Bits(P::Or(Dark, P::Lt(Most, G.SureLight)));
          }
        }
        // A point in shadow keeps its level: a group all in shadow skips the
        // light term.
        if (P::Bits(Shadow) != 0xFF) {
          const F Frac = P::Div(P::Mul(P::Max(G.Dot, Zero), C5e5),
                                P::Mul(P::Sqrt(G.DlSquared), P::Add(G.DlSquared, C5e5)));
          const Rounded<P> Lit = Round<P>(P::Mul(P::Sub(C63, G.Level), Frac), LightTermWithin);
          Index = P::Add(Index, P::AndNot(Shadow, Lit.Value));
          Sure &= P::Bits(P::Or(Shadow, Lit.Sure));
        }
      }
      // The low bytes of the eight indices.
      const std::uint64_t Bytes = P::LowBytes(Index);
      const int i = G.First;
      const int Shown = P::ShownBits(B.Visible + i);
      const int Write = Shown & Sure;
      if (P::SideBySide(B.Offset + i)) {
        // Eight pixels side by side: one store, the bytes of the lanes not
        // written kept as they are. Blending every time costs less than a
        // branch on whether all eight are written, which the processor
        // cannot foresee.
        std::uint64_t Old;
        std::memcpy(&Old, Frame + B.Offset[i], 8);
        const std::uint64_t Mask = kByteMasks<P>.Of[Write];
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
  }
  W.Unsures = Unsures;
  return {LeastLane<P>(ZlLeast), LeastLane<P>(DlSquaredLeast)};
}

template <class P>
CheckedLeast CheckedPass(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame) {
  return K.DepthSurelyIn ? CheckedPassWith<P, true>(K, B, W, Frame)
                         : CheckedPassWith<P, false>(K, B, W, Frame);
}

}  // namespace checked_kernel
