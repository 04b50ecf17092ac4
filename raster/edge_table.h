// Trapezoid edge tables and the scan-line driver shared by the polygon pass
// (screen variant) and the light-buffer build (light variant).
#pragma once

#include <cstdint>

#include "scene/numeric.h"
#include "scene/records.h"

// Sides of the polygon being filled, sorted by first row; TR[29].Ymin and
// TR[29].Ymax hold the polygon's first and last scan rows.
extern Table TR[kTableSlots];
extern std::int16_t CntTR;
// Sides active on the current row.
extern Table TAR[kTableSlots];
extern std::int16_t CntTAR;

// Builds TR from the corner list (count in PoliGon[29].Color).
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
  int Y = TR[29].Ymin;
  int Cnt = 0;
  CntTAR = 0;
  TAR[CntTAR++] = TR[Cnt++];
  while (Cnt < CntTR && TR[Cnt].Ymin == Y) TAR[CntTAR++] = TR[Cnt++];
  for (; Y <= TR[29].Ymax; ++Y) {
    SortTAR();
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

// Screen variant. For each pixel calls
//   Action(int X, int Y, std::uint16_t Index, double H, double V, double Xst)
// with Index = Y * 320 + X and H, V, Xst stepped per column from the left
// side's values to the right side's.
template <class Action>
inline void ScanPolygon(Action&& Act) {
  scan_detail::ScanRows(
      [&](const Table& L, const Table& R, int Y) {
        double Xst = L.Xpr;
        const int Xend = OkrSim(R.Xpr);
        const int First = OkrSim(Xst);
        const double w = Xend - First;
        double DV = 0, DH = 0, DX = 0;
        if (w != 0) {
          DV = (R.Vpr - L.Vpr) / w;
          DH = (R.Hpr - L.Hpr) / w;
          DX = (R.Xpr - L.Xpr) / w;
        }
        double V = L.Vpr, H = L.Hpr;
        for (int X = First; X <= Xend; ++X) {
          const auto Index = static_cast<std::uint16_t>(Y * 320 + X);
          Act(X, Y, Index, H, V, Xst);
          V += DV;
          H += DH;
          Xst += DX;
        }
      },
      [](Table& T) {
        T.Xpr += T.DX;
        T.Hpr += T.DH;
        T.Vpr += T.DV;
      });
}

// Light variant. For each cell calls
//   Action(int X, int Y, std::int32_t Index, double H)
// with Index = Y * 300 + X. The depth step is per unit of exact width, not
// per column, so the last column need not land on the right side's code.
template <class Action>
inline void ScanPolygonL(Action&& Act) {
  double DH = 0;
  scan_detail::ScanRows(
      [&](const Table& L, const Table& R, int Y) {
        const double DX = R.Xpr - L.Xpr;
        if (DX != 0) DH = (R.Hpr - L.Hpr) / DX;
        double H = L.Hpr;
        const int Xst = OkrSim(L.Xpr);
        const int Xend = OkrSim(R.Xpr);
        for (int X = Xst; X <= Xend; ++X) {
          const std::int32_t Index = Y * 300 + X;
          Act(X, Y, Index, H);
          H += DH;
        }
      },
      [](Table& T) {
        T.Xpr += T.DX;
        T.Hpr += T.DH;
      });
}
