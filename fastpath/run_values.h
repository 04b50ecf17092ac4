// A run's pixel values in closed form, for the checked shading.
//
// ScanPolygon steps H and Xst along a run by repeated addition. The closed
// form First + k * Step differs from the k-th sum by less than a bound
// worked out from the run's length and magnitudes; the checked shading takes
// values within such a bound, and a depth code needs the exact sum only
// where the closed form lies within that bound of a half, where its rounding
// could change.
//
// Data and declarations only: ClosedFormRunAvx2 is compiled for AVX2 alone;
// ClosedFormRunPortable is the plain form of it and of the NEON and
// WebAssembly SIMD ones, for the kernel checker.
#pragma once

#include <cstdint>

#include "fastpath/pixel_batch.h"

struct ClosedFormRun {
  double H, DH;           // the depth code at the first column and its step
  double Xst, DX;         // likewise the unrounded x
  double Row;             // -(Y - 100)
  int Offset, Count;      // the first pixel's cell, Y * 320 + X, and the columns
  double HBound;          // |closed form - sum| for H is below this
  double HPlus2000Bound;  // and for H + 2000
  double XstBound;        // and for Xst
  double H1, X1;          // the closed form's values at the last column
};

// The run with its bounds, worked out from its length and the magnitudes of
// its ends (fastpath/run_values.cpp); false when those are too large (or
// NaN) for the closed form.
bool ClosedFormOf(double H, double DH, double Xst, double DX, double Row, int Offset, int Count,
                  ClosedFormRun& Out);

// Where a run's values go: entries Start on of Pixels, with room for 8
// entries past the run, take H, Xst and Row (rounded to float), Offset,
// Code = OkrSimU(H), HiddenAt = OkrSimU(H + 2000) and Visible for each
// pixel; Z is the depth buffer from the run's first cell on, ZCells the
// cells of it from there; CellsBefore takes what the run's cells held
// before it, NeighbourDecided the pixels their neighbours decide (room for
// a run's pixels in each).
struct RunTarget {
  PixelBatch* Pixels;
  int Start;
  std::uint16_t *Z, *CellsBefore;
  int ZCells;
  int* NeighbourDecided;
};

// Writes the values of the run's pixels and their codes as the summed
// values give them, and then tests them against the depth buffer in drawing
// order: a pixel nearer than its cell (Z < Code) is drawn, Visible 1, and
// the cell takes its code; one 2000 or more behind (Z >= HiddenAt) is not,
// Visible 0. Those in between are decided by their neighbours: they get
// Visible 0 and are listed in NeighbourDecided, ascending
// (NeighbourDecidedCount of them), for the caller to decide with the cells
// to their right as CellsBefore holds them. Cells of Z past the run, up to
// 7 of them within ZCells, may be read and are written back unchanged.
// False when some code lies within its bound of a half: then nothing of the
// run is to be used, and Z is as it was.
bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& Target, int& NeighbourDecidedCount);
bool ClosedFormRunNeon(const ClosedFormRun& R, const RunTarget& Target, int& NeighbourDecidedCount);
bool ClosedFormRunWasm(const ClosedFormRun& R, const RunTarget& Target, int& NeighbourDecidedCount);
bool ClosedFormRunPortable(const ClosedFormRun& R, const RunTarget& Target,
                           int& NeighbourDecidedCount);
