// Shading of many pixels at once: the polygon pass collects the pixels of a
// polygon that pass the depth test, then rebuilds their eye-space points and
// shades them together, one, two or four at a time. Every value is computed
// by the same operations on the same operands in the same order as the
// per-pixel code (reconstruction, Intensity), so the palette indices are the
// same to the last bit; only independent pixels share an instruction.
//
// This header holds data only, so that the files compiled for other
// instruction sets can include it without taking any shared code along.
#pragma once

#include <cstdint>

inline constexpr int kBatchCapacity = 256;
inline constexpr int kBatchLanes = 4;  // the widest path's lanes: slack at the end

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
  // once, and for a level of 1..63 the dimming table (shade/dim_table.h).
  bool SameColor;
  double RGB, Level0;
  const double* Dim;  // nullptr: dim by the square root and the division
  int DimSteps;       // entries of Dim, the level
};

// The visible pixels of one or more runs, in drawing order. Row holds
// -(Y - 100), the integer the reconstruction multiplies by.
struct PixelBatch {
  int Count;
  alignas(32) double Xst[kBatchCapacity + kBatchLanes];
  alignas(32) double H[kBatchCapacity + kBatchLanes];
  alignas(32) double V[kBatchCapacity + kBatchLanes];
  alignas(32) double Row[kBatchCapacity + kBatchLanes];
  std::uint16_t Offset[kBatchCapacity];  // Y * 320 + X in the frame buffer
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
  alignas(32) double Dl[kSize], F[kSize];
};

// Shades B and writes each pixel's palette index (its low 8 bits, as SetPlot
// does) to Frame[Offset]. Entries Count .. Count + kBatchLanes - 1 must hold
// harmless values (copies of entry 0): wider paths compute them and drop
// the results.
// The two depth codes of each pixel of a run, as TestZBuffer rounds them:
// U[k] = OkrSimU(H[k]) and T[k] = OkrSimU(H[k] + 2000), for k < n. H, U and
// T must have room for kBatchLanes entries past n.
// InRange tells that every H lies in [0, 63535].
void DepthCodesPortable(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);
void DepthCodesSse2(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);
void DepthCodesAvx2(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);

void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
