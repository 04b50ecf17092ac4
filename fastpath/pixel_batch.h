// A batch of pixels: those of one or more runs of a polygon, depth tested in
// drawing order, then shaded together (fastpath/README.md).
//
// This header holds data only, so that the files compiled for other
// instruction sets can include it without taking any shared code along.
#pragma once

#include <cstdint>

// Four full-width runs: larger batches cost less to set up per pixel, and
// the checked shading's working set still fits the second-level cache.
inline constexpr int kBatchCapacity = 1280;
inline constexpr int kBatchLanes = 8;  // the widest path's lanes: slack at the end

// What a batch is shaded with: the globals the per-pixel code reads, taken
// once per polygon, and the polygon's own values.
struct ShadeInputs {
  double KA, KB, Fokus;
  double A, B, C;  // the polygon's unit normal
  bool EdgePoint;  // Intensity's Cnt is kEdgePoint: no angle factor
  bool Light;
  double EtoL[4][4];
  double XeLight, YeLight, ZeLight;
  double FokusL, ICSLmin, ICSLmax, KLA, KLB;
  const std::uint16_t* LBuffer;
  bool FiniteLightCodes;  // KLA and KLB are finite numbers
  // Set per batch when every pixel of it has the same colour value V (as
  // every polygon of the figure does): its ramp start and level, worked out
  // once, and for a level of 1..63 the dimming table (fastpath/dim_table.h).
  bool SameColor;
  double RGB, Level0;
  const double* Dim;  // nullptr: dim by the square root and the division
  int DimSteps;       // entries of Dim, the level
  int CntL;           // Intensity's Cnt
  // Lower bounds, with a margin, of the light depth Zl and the squared
  // light distance Dl^2 over the polygon, from its corners and its plane;
  // the checked shading verifies them and goes exact where they fail.
  double ZlAtLeast, DlSquaredAtLeast;
};

// The pixels of one or more runs, column by column as ScanPolygon steps
// them, in drawing order. Row holds -(Y - 100), the integer the
// reconstruction multiplies by; Visible is 1 where the pixel passed the
// depth test, and only those are shaded and written.
struct PixelBatch {
  static constexpr int kSize = kBatchCapacity + kBatchLanes;
  int Count;
  // False when some run's values are not all finite numbers: the ranges
  // below then bound nothing, and the batch is shaded exactly.
  bool ValuesFinite;
  // Ranges of the inputs over the batch, for the checked shading's bounds:
  // the least and greatest H, the greatest |Xst|, |Xst - 160| and |Row|.
  double HLeast, HMost, XstMost, OffCentreMost, RowMost;
  // How far H and Xst may lie from the values ScanPolygon steps to: 0 when
  // they are those values. Only the checked shading takes a batch whose
  // runs are in closed form; the ranges above hold for the sums as well.
  double HBound, XstBound;
  alignas(32) double Xst[kSize];
  alignas(32) double H[kSize];
  alignas(32) double V[kSize];
  alignas(32) double Row[kSize];
  // H, Xst and Row rounded to float, for the checked path: the only values
  // it reads. The exact paths read the doubles.
  alignas(32) float HF[kSize], XstF[kSize], RowF[kSize];
  std::uint16_t Offset[kSize];    // Y * 320 + X in the frame buffer
  std::uint16_t Code[kSize];      // OkrSimU(H): the depth the pixel writes
  std::uint16_t HiddenAt[kSize];  // OkrSimU(H + 2000): a cell holding this or more hides it
  alignas(4) std::uint8_t Visible[kSize];
};

// Intermediate values of a batch, one array per value. Each stage of the
// shading is a short loop over the whole batch with at most one division or
// square root in its chain, so that those of different pixels overlap
// instead of each pixel waiting on its own.
struct ShadeScratch {
  static constexpr int kSize = kBatchCapacity + kBatchLanes;
  alignas(32) double Xe[kSize], Ye[kSize], Ze[kSize];
  alignas(32) double RGB[kSize], Level[kSize];
  alignas(32) double Zl[kSize], CellX[kSize], CellY[kSize];
  alignas(32) double Shadow[kSize];  // all bits set where in shadow
  alignas(32) double Sum[kSize];     // a square sum, then a denominator
  int Active[kSize];                 // first pixels of the lane groups that hold a visible pixel
  // The visible pixels the checked shading could not settle.
  int Unsure[kSize];
  int Unsures;
};
