#include "raster/edge_table.h"

#include <cstring>
#include <utility>

#include "scene/table_counts.h"
#include "scene/table_full.h"

Table TR[kTableSlots];
std::int16_t CntTR;
Table TAR[kTableSlots];
std::int16_t CntTAR;

void FormTR(const Pixel* PoliGon) {
  CntTR = 0;
  SetLastScanRow(TR, 0);
  SetFirstScanRow(TR, kLightLast);  // the taller of the two targets' last rows
  const int n = ListCornerCount(PoliGon);
  if (n > kMaxSides) TableFull("TR", kMaxSides, "sides");
  for (int Ind = 0; Ind < n; ++Ind) {
    const int Next = Ind == n - 1 ? 0 : Ind + 1;
    if (PoliGon[Ind].Y == PoliGon[Next].Y) continue;  // horizontal: no entry
    const bool Down = PoliGon[Ind].Y < PoliGon[Next].Y;
    const Pixel& U = Down ? PoliGon[Ind] : PoliGon[Next];
    const Pixel& L = Down ? PoliGon[Next] : PoliGon[Ind];
    Table e;
    e.Xpr = U.X;
    e.Vpr = U.Color;
    e.Hpr = U.H;
    e.Ymin = U.Y;
    e.Ymax = L.Y;
    const double DY = e.Ymax - e.Ymin;
    e.DX = (static_cast<double>(L.X) - static_cast<double>(U.X)) / DY;
    e.DV = (static_cast<double>(L.Color) - static_cast<double>(U.Color)) / DY;
    e.DH = (L.H - U.H) / DY;
    if (e.Ymax > LastScanRow(TR)) SetLastScanRow(TR, e.Ymax);
    if (e.Ymin < FirstScanRow(TR)) SetFirstScanRow(TR, e.Ymin);
    // One step of an insertion sort; an equal Ymin stops it, so ties keep
    // corner order.
    int pos = CntTR;
    TR[pos] = e;
    while (pos > 0 && TR[pos - 1].Ymin > TR[pos].Ymin) {
      std::swap(TR[pos - 1], TR[pos]);
      --pos;
    }
    ++CntTR;
  }
}

void SortTAR() {
  for (int i = 0; i < CntTAR - 1; ++i)
    for (int j = i + 1; j < CntTAR; ++j)
      if (TAR[j].Xpr < TAR[i].Xpr) std::swap(TAR[i], TAR[j]);
}

void ResetEdgeTableState() {
  std::memset(TR, 0, sizeof TR);
  std::memset(TAR, 0, sizeof TAR);
  CntTR = 0;
  CntTAR = 0;
}
