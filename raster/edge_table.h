// Trapezoid edge tables and the scan-line driver shared by the polygon pass
// (screen variant) and the light-buffer build (light variant).
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "scene/numeric.h"
#include "scene/records.h"
#include "scene/round_fast.h"
#include "scene/table_counts.h"

// Sides of the polygon being filled, sorted by first row; the last element
// holds the polygon's first and last scan rows (FirstScanRow, LastScanRow).
extern Table TR[kTableSlots];
extern std::int16_t CntTR;
// Sides active on the current row.
extern Table TAR[kTableSlots];
extern std::int16_t CntTAR;

// Builds TR from the corner list (its count by ListCornerCount); a list of
// more corners than TR has sides stops the program (scene/table_full.h).
void FormTR(const Pixel* PoliGon);
// Orders TAR by Xpr.
void SortTAR();

void ResetEdgeTableState();

namespace scan_detail {

// The row loop both variants share: activation, runs, retirement, advance.
// Run(Left, Right, Y) fills one run; Advance(Entry) steps one entry a row.
template <class RunFn, class AdvanceFn>
inline void ScanRows(RunFn&& Run, AdvanceFn&& Advance) {
  if (CntTR == 0) return;  // every corner on one row: no pixel
  int Y = FirstScanRow(TR);
  int Cnt = 0;
  CntTAR = 0;
  TAR[CntTAR++] = TR[Cnt++];
  while (Cnt < CntTR && TR[Cnt].Ymin == Y) TAR[CntTAR++] = TR[Cnt++];
  for (; Y <= LastScanRow(TR); ++Y) {
    // A convex polygon's row has two active sides: SortTAR's one compare,
    // here without the call and the loops.
    if (CntTAR == 2) {
      if (TAR[1].Xpr < TAR[0].Xpr) std::swap(TAR[0], TAR[1]);
    } else {
      SortTAR();
    }
    for (int i = 0; i + 1 < CntTAR; i += 2) Run(TAR[i], TAR[i + 1], Y);
    for (int i = 0; i < CntTAR;) {
      if (TAR[i].Ymax == Y)
        TAR[i] = TAR[--CntTAR];  // order is not kept: the next row sorts again
      else
        ++i;
    }
    for (int i = 0; i < CntTAR; ++i) Advance(TAR[i]);
    // Sides that start on this row join now but are not advanced: they serve
    // the following rows with the values of their upper end, one row late.
    while (Cnt < CntTR && TR[Cnt].Ymin == Y) TAR[CntTAR++] = TR[Cnt++];
  }
}

}  // namespace scan_detail

// One run of the screen variant: columns First..Xend of row Y, with the
// values at First and their steps per column (0 for a one-pixel run). A run
// with Xend < First has no pixels.
struct ScreenRun {
  int Y, First, Xend;
  double Xst, V, H;
  double DX, DV, DH;
};

// A run's values from one column to the next, as ScanPolygon steps them;
// the fast paths step their runs through this too, so that their values are
// ScanPolygon's bit for bit.
inline void StepColumn(double& V, double& H, double& Xst, double DV, double DH, double DX) {
  V += DV;
  H += DH;
  Xst += DX;
}

// Screen variant, one call per run: Act(const ScreenRun&).
template <class RunAction>
inline void ScanPolygonRuns(RunAction&& Act) {
  scan_detail::ScanRows(
      [&](const Table& L, const Table& R, int Y) {
        ScreenRun Run;
        Run.Y = Y;
        Run.Xst = L.Xpr;
        // OkrSim's rounding: OkrSimFast gives OkrSim's result for every
        // double (tests/exact_helpers_test.cpp holds it to that) in fewer
        // steps, and these two run for every run of every path.
        Run.Xend = OkrSimFast(R.Xpr);
        Run.First = OkrSimFast(Run.Xst);
        const double w = Run.Xend - Run.First;
        Run.DV = 0, Run.DH = 0, Run.DX = 0;
        if (w != 0) {
          Run.DV = (R.Vpr - L.Vpr) / w;
          Run.DH = (R.Hpr - L.Hpr) / w;
          Run.DX = (R.Xpr - L.Xpr) / w;
        }
        Run.V = L.Vpr;
        Run.H = L.Hpr;
        // An action that asks for them also gets the run's two sides.
        if constexpr (std::is_invocable_v<RunAction&, const ScreenRun&, const Table&, const Table&>)
          Act(static_cast<const ScreenRun&>(Run), L, R);
        else
          Act(static_cast<const ScreenRun&>(Run));
      },
      [](Table& T) {
        T.Xpr += T.DX;
        T.Hpr += T.DH;
        T.Vpr += T.DV;
      });
}

// Screen variant. For each pixel calls
//   Action(int X, int Y, std::uint16_t Index, double H, double V, double Xst)
// with Index = Y * kScreenWidth + X and H, V, Xst stepped per column from the left
// side's values to the right side's; ScanPolygonSides also calls
//   RunStarts(const ScreenRun&, const Table& Left, const Table& Right)
// before each run's pixels (the inspector tells where the sides stood).
template <class RunStart, class Action>
inline void ScanPolygonSides(RunStart&& RunStarts, Action&& Act) {
  ScanPolygonRuns([&](const ScreenRun& R, const Table& Left, const Table& Right) {
    RunStarts(R, Left, Right);
    double Xst = R.Xst, V = R.V, H = R.H;
    for (int X = R.First; X <= R.Xend; ++X) {
      const auto Index = static_cast<std::uint16_t>(R.Y * kScreenWidth + X);
      Act(X, R.Y, Index, H, V, Xst);
      StepColumn(V, H, Xst, R.DV, R.DH, R.DX);
    }
  });
}

template <class Action>
inline void ScanPolygon(Action&& Act) {
  ScanPolygonSides([](const ScreenRun&, const Table&, const Table&) {}, Act);
}

// One run of the light variant: columns Xst..Xend of row Y, the depth code
// H at Xst and its step DH per unit of exact width.
struct LightRun {
  int Y, Xst, Xend;
  double H, DH;
};

// Light variant, one call per run: Act(const LightRun&). A run of zero exact
// width keeps the step of the run before it; it covers one cell, so the step
// is never used.
template <class RunAction>
inline void ScanPolygonLRuns(RunAction&& Act) {
  double DH = 0;
  scan_detail::ScanRows(
      [&](const Table& L, const Table& R, int Y) {
        const double DX = R.Xpr - L.Xpr;
        if (DX != 0) DH = (R.Hpr - L.Hpr) / DX;
        const LightRun Run{Y, OkrSim(L.Xpr), OkrSim(R.Xpr), L.Hpr, DH};
        Act(Run);
      },
      [](Table& T) {
        T.Xpr += T.DX;
        T.Hpr += T.DH;
      });
}

// Light variant. For each cell calls
//   Action(int X, int Y, std::int32_t Index, double H)
// with Index = Y * kLightSize + X. The depth step is per unit of exact width, not
// per column, so the last column need not land on the right side's code.
template <class Action>
inline void ScanPolygonL(Action&& Act) {
  ScanPolygonLRuns([&](const LightRun& R) {
    double H = R.H;
    for (int X = R.Xst; X <= R.Xend; ++X) {
      const std::int32_t Index = R.Y * kLightSize + X;
      Act(X, R.Y, Index, H);
      H += R.DH;
    }
  });
}
