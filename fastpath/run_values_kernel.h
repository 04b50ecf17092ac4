// The closed-form run values and the depth tests eight pixels at a time,
// written once for every instruction set, and the depth tests of a summed
// run with them.
//
// A lane pack P supplies four doubles D (one AVX2 register, two 128-bit
// ones) with IEEE add and multiply, rounding to the nearest whole number
// with ties to even, compares into masks DMask and conversions to 32-bit
// integers and to floats; eight floats F8 of one value; four 32-bit
// integers I; and eight 16-bit cells W with unsigned compares, maxima,
// saturating additions, selects and the saturating packing of 32-bit
// integers into them. Only
// templates on P live here: each instruction set's file instantiates them
// with its own pack type, local to that file, so no code compiled for one
// instruction set can stand in for another's.
#pragma once

#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/run_values.h"
#include "scene/depth_code.h"

namespace run_values_kernel {

// Codes beyond +-kHoldAt round to a clamp of OkrSimU, 0 or 65535, whatever
// they are: held there, they keep the conversion within 32 bits.
inline constexpr double kHoldAt = 70000;
// Codes within +-kNoHold need no hold (the packing reaches the clamps).
inline constexpr double kNoHold = 65536;

// The depth tests of eight cells in drawing order, against their codes and
// the codes that hide them, in the lanes of Lanes: a pixel nearer than its
// cell is drawn (Visible 1) and the cell takes its code; the pixels in
// between, neither drawn nor hidden, are added to NeighbourDecided as
// First + their lane. Cells keeps the old values in the other lanes.
// Returns the new count of NeighbourDecided.
template <class P>
int DepthTestEight(std::uint16_t* Cells, typename P::W Code, typename P::W HiddenAt,
                   typename P::W Lanes, std::uint16_t* CellsBefore, std::uint8_t* Visible,
                   int First, int* NeighbourDecided, int Count) {
  using W = typename P::W;
  const W Old = P::WLoad(Cells);
  P::WStore(CellsBefore, Old);
  const W Near = P::WAnd(Lanes, P::WLess(Old, HiddenAt));
  const W Nearer = P::WAnd(Near, P::WLess(Old, Code));
  P::WStore(Cells, P::WSelect(Nearer, Code, Old));
  P::StoreDrawn(Visible, Nearer);
  for (int Between = P::WBits(P::WAndNot(Nearer, Near)); Between != 0; Between &= Between - 1)
    NeighbourDecided[Count++] = First + __builtin_ctz(static_cast<unsigned>(Between));
  return Count;
}

// The depth tests of a summed run (DepthTestRunFn), eight pixels at a time
// and the last few one by one.
template <class P>
int DepthTestRun(std::uint16_t* Z, int n, const std::uint16_t* Code, const std::uint16_t* HiddenAt,
                 std::uint8_t* Visible, std::uint16_t* CellsBefore, int* NeighbourDecided) {
  int Count = 0, i = 0;
  const typename P::W All = P::WSet(0xFFFF);
  for (; i + 8 <= n; i += 8)
    Count = DepthTestEight<P>(Z + i, P::WLoad(Code + i), P::WLoad(HiddenAt + i), All,
                              CellsBefore + i, Visible + i, i, NeighbourDecided, Count);
  const int Rest = DepthTestRunPortable(Z + i, n - i, Code + i, HiddenAt + i, Visible + i,
                                        CellsBefore + i, NeighbourDecided + Count);
  for (int k = Count; k < Count + Rest; ++k) NeighbourDecided[k] += i;
  return Count + Rest;
}

// Four pixels' depth codes rounded to the nearest whole number, I, and the
// lanes where that rounding is not sure: sure where x lies farther than
// the bound from the half between two whole numbers, |x - I| < SureWithin
// = 0.5 - bound. Sure codes are those of OkrSim's rounding (halves down)
// of every value within the bound of x, so the tie rule plays no part.
template <class P, bool Held>
typename P::DMask Unsure(typename P::D x, typename P::D SureWithin, typename P::D& I) {
  if (Held) x = P::DMax(P::DMin(x, P::DSet(kHoldAt)), P::DSet(-kHoldAt));
  I = P::DNearest(x);
  return P::DNotLess(P::DAbs(P::DSub(x, I)), SureWithin);
}

// One run's pass, eight pixels a group; Tail for the last group when it
// has fewer than eight. NonNegative: every value of the run lies in
// 0 .. 65536, so every code c in 0 .. 65536 too, where OkrSimU(x + 2000),
// the packing of c + 2000, is min(c + 2000, 65535): the code's own packing
// plus 2000, saturated.
template <class P, bool Held, bool NonNegative = false>
struct Pass {
  using D = typename P::D;
  using W = typename P::W;
  const ClosedFormRun& R;
  // The batch's entries are reached from one pointer and the run's first
  // entry, so that the loop keeps them in two registers.
  PixelBatch& B;
  const int At;
  std::uint16_t* const Z;
  std::uint16_t* const CellsBefore;
  const int ZCells;
  int* const NeighbourDecided;
  D H0, DH, X0, DX;
  D SureWithin, k;
  W Offsets;
  typename P::F8 RowF;
  int NeighbourDecidedCount = 0;

  Pass(const ClosedFormRun& Run, const RunTarget& Target)
      : R(Run),
        B(*Target.Pixels),
        At(Target.Start),
        Z(Target.Z),
        CellsBefore(Target.CellsBefore),
        ZCells(Target.ZCells),
        NeighbourDecided(Target.NeighbourDecided),
        H0(P::DSet(Run.H)),
        DH(P::DSet(Run.DH)),
        X0(P::DSet(Run.Xst)),
        DX(P::DSet(Run.DX)),
        // With x + 2000 as sure as x (HPlus2000Bound covers both
        // roundings), x + 2000 rounds to the nearest whole number of x
        // plus 2000.
        SureWithin(P::DSet(0.5 - Run.HPlus2000Bound)),
        k(P::DRamp()),
        Offsets(P::WAdd(P::WSet(static_cast<std::uint16_t>(Run.Offset)), P::WRamp())),
        RowF(P::FSet(static_cast<float>(Run.Row))) {}

  // Pixels i .. i + m - 1 (m = 8 but in the tail). False where a code is
  // not sure: nothing of this group is written.
  template <bool Tail>
  bool Group(int i, int m) {
    const D Four = P::DSet(4);
    const D h = P::DAdd(H0, P::DMul(k, DH));
    const D x = P::DAdd(X0, P::DMul(k, DX));
    k = P::DAdd(k, Four);
    const D h2 = P::DAdd(H0, P::DMul(k, DH));
    const D x2 = P::DAdd(X0, P::DMul(k, DX));
    k = P::DAdd(k, Four);
    typename P::D Low, High;
    const typename P::DMask UnsureLow = Unsure<P, Held>(h, SureWithin, Low),
                            UnsureHigh = Unsure<P, Held>(h2, SureWithin, High);
    if (Tail) {
      // Lanes past the run are of no use.
      if (((P::DBits(UnsureLow) | P::DBits(UnsureHigh) << 4) & ((1 << m) - 1)) != 0) return false;
    } else if (P::DAny(P::DOr(UnsureLow, UnsureHigh))) {
      return false;
    }
    const typename P::I CodesLow = P::DToInt32(Low), CodesHigh = P::DToInt32(High);
    const int j = At + i;
    P::StoreFloats(B.HF + j, h, h2);
    P::StoreFloats(B.XstF + j, x, x2);
    P::FStore(B.RowF + j, RowF);
    P::WStore(B.Offset + j, Offsets);
    Offsets = P::WAdd(Offsets, P::WSet(8));
    // The packing saturates at 0 and 65535: OkrSimU's clamps.
    const W Code = P::Codes(CodesLow, CodesHigh);
    constexpr int Tolerance = static_cast<int>(kDepthTolerance);
    W HiddenAt;
    if constexpr (NonNegative)
      HiddenAt = P::WAddSaturated(Code, P::WSet(Tolerance));
    else
      HiddenAt = P::Codes(P::IAdd(CodesLow, Tolerance), P::IAdd(CodesHigh, Tolerance));
    P::WStore(B.Code + j, Code);
    P::WStore(B.HiddenAt + j, HiddenAt);

    // The depth tests, DepthTestEight's in fewer steps: both codes are
    // packings of c and c + 2000, so Code <= HiddenAt, and a cell below Code
    // is below HiddenAt as well. So a pixel is drawn where its cell is
    // below Code, and the cell ends as the larger of the two (unsigned); a
    // pixel in between is one whose cell is at least Code but not at least
    // HiddenAt. Lanes past the run take codes of 0: none is below its cell
    // or in between, and their cells are written back as they were. Near
    // the end of the buffer the tail's cells go through a copy, so that no
    // cell past it is touched.
    alignas(16) std::uint16_t Copy[8];
    std::uint16_t* Cells = Z + i;
    W Drawn = Code, Hides = HiddenAt;
    const bool Copied = Tail && ZCells - i < 8;
    if (Tail) {
      const W Lanes = P::WLess(P::WRamp(), P::WSet(static_cast<std::uint16_t>(m)));
      Drawn = P::WAnd(Drawn, Lanes);
      Hides = P::WAnd(Hides, Lanes);
      if (Copied) {
        for (int c = 0; c < 8; ++c) Copy[c] = c < m ? Z[i + c] : 0;
        Cells = Copy;
      }
    }
    const W Old = P::WLoad(Cells);
    P::WStore(CellsBefore + i, Old);
    const W New = P::WMax(Old, Drawn);
    P::WStore(Cells, New);
    const W NotNearer = P::WEqual(New, Old);
    P::StoreUndrawn(B.Visible + j, NotNearer);
    const W Between = P::WAndNot(P::WEqual(P::WMax(Old, Hides), Old), NotNearer);
    if (!P::WNone(Between))
      for (int Bits = P::WBits(Between); Bits != 0; Bits &= Bits - 1)
        NeighbourDecided[NeighbourDecidedCount++] = i + __builtin_ctz(static_cast<unsigned>(Bits));
    if (Copied) {
      for (int c = 0; c < m; ++c) Z[i + c] = Copy[c];
    }
    return true;
  }

  // A code the sums could round otherwise: the cells tested so far, those
  // of the groups before column Failed, go back to what they held.
  bool Undo(int Failed) {
    for (int c = 0; c < Failed; ++c) Z[c] = CellsBefore[c];
    return false;
  }

  bool Run() {
    const int n = R.Count;
    int i = 0;
    for (; i + 8 <= n; i += 8)
      if (!Group<false>(i, 8)) return Undo(i);
    if (i < n && !Group<true>(i, n - i)) return Undo(i);
    return true;
  }
};

template <class P>
bool ClosedFormRun(const ClosedFormRun& R, const RunTarget& Target, int& NeighbourDecidedCount) {
  const double Low = R.H < R.H1 ? R.H : R.H1, High = R.H < R.H1 ? R.H1 : R.H;
  // The pass that the run's range of values asks for.
  const auto With = [&](auto&& Run) {
    const bool Sure = Run.Run();
    NeighbourDecidedCount = Run.NeighbourDecidedCount;
    return Sure;
  };
  if (Low >= 0 && High < kNoHold) return With(Pass<P, false, true>(R, Target));
  if (Low > -kNoHold && High < kNoHold) return With(Pass<P, false>(R, Target));
  return With(Pass<P, true>(R, Target));
}

}  // namespace run_values_kernel
