// Shading of many pixels at once: the polygon pass steps the pixels of
// several runs, tests them against the depth buffer in drawing order, then
// rebuilds the eye-space points of those that passed and shades them
// together, one, two or four at a time. Every value is computed by the same
// operations on the same operands in the same order as the per-pixel code
// (reconstruction, Intensity), so the palette indices are the same to the
// last bit; only independent pixels share an instruction.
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
  // Lower bounds, with room to spare, of the light depth and the squared
  // light distance over the polygon, from its corners and its plane; the
  // checked path verifies them and goes exact where they fail.
  double ZlAtLeast, SumAtLeast;
};

// The pixels of one or more runs, column by column as ScanPolygon steps
// them, in drawing order. Row holds -(Y - 100), the integer the
// reconstruction multiplies by; Visible is 1 where the pixel passed the
// depth test, and only those are shaded and written.
struct PixelBatch {
  static constexpr int kSize = kBatchCapacity + kBatchLanes;
  int Count;
  // Ranges of the inputs over the batch: the least and greatest H, the
  // greatest |Xst|, |Xst - 160| and |Row|.
  double HLeast, HMost, XstMost, OffCentreMost, RowMost;
  // How far H and Xst may lie from the values ScanPolygon steps to: 0 when
  // they are those values. Only the checked path takes a batch with room;
  // the ranges above hold for both.
  double HError, XstError;
  alignas(32) double Xst[kSize];
  alignas(32) double H[kSize];
  alignas(32) double V[kSize];
  alignas(32) double Row[kSize];
  // H, Xst and Row rounded to float, for the checked path: the only values
  // it reads. The exact paths read the doubles.
  alignas(32) float HF[kSize], XstF[kSize], RowF[kSize];
  std::uint16_t Offset[kSize];  // Y * 320 + X in the frame buffer
  std::uint16_t U[kSize];       // OkrSimU(H): the depth the pixel writes
  std::uint16_t T[kSize];       // OkrSimU(H + 2000)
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
  alignas(32) double Dl[kSize], F[kSize];
  int Active[kSize];  // first pixels of the lane groups that hold a visible pixel
  // The checked path's lower bounds of the light depth and the squared
  // light distance over the pixels it computed (NaN if it computed none).
  double ZlSeen, SumSeen;
  // The visible pixels the checked path could not settle.
  int Unsure[kSize];
  int Unsures;
};

// The two depth codes of each pixel of a run, as TestZBuffer rounds them:
// U[k] = OkrSimU(H[k]) and T[k] = OkrSimU(H[k] + 2000), for k < n. H, U and
// T must have room for kBatchLanes entries past n.
// InRange tells that every H lies in [0, 63535].
void DepthCodesPortable(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);
void DepthCodesSse2(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);
void DepthCodesAvx2(const double* H, int n, bool InRange, std::uint16_t* U, std::uint16_t* T);

// The light buffer's write for one run: Cells[k] = max(Cells[k],
// OkrSimU(H[k])) for k < n, with InRange as above. H must have room for
// kBatchLanes entries past n.
void OfferLightCodesPortable(const double* H, int n, bool InRange, std::uint16_t* Cells);
void OfferLightCodesSse2(const double* H, int n, bool InRange, std::uint16_t* Cells);
void OfferLightCodesAvx2(const double* H, int n, bool InRange, std::uint16_t* Cells);

// Shades the visible pixels of B and writes each one's palette index (its
// low 8 bits, as SetPlot does) to Frame[Offset]. Entries Count .. Count +
// kBatchLanes - 1 must hold harmless values with Visible 0: wider paths
// compute them and drop the results.
void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                         std::uint8_t* Frame);
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);
void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                     std::uint8_t* Frame);

// The checked path (fastpath/checked_shading_avx2.cpp): the same palette
// indices, settled in single precision where a proven error bound allows.
// False when it settled none (the batch is not one it covers): the caller
// shades them all. Otherwise every visible pixel is written but those in
// W.Unsure[0 .. W.Unsures - 1], which the caller shades by an exact path.
bool ShadePixelsAvx2Checked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W,
                            std::uint8_t* Frame);
