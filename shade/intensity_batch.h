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

inline constexpr int kBatchCapacity = 512;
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

// Shades B and writes each pixel's palette index (its low 8 bits, as SetPlot
// does) to Frame[Offset]. Entries Count .. Count + kBatchLanes - 1 must hold
// harmless values (copies of entry 0): wider paths compute them and drop
// the results.
void ShadePixelsPortable(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame);
void ShadePixelsSse2(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame);
void ShadePixelsAvx2(const ShadeInputs& S, const PixelBatch& B, std::uint8_t* Frame);
