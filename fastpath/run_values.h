// A run's pixel values by the closed form, for the checked shading path.
//
// ScanPolygon steps H and Xst along a run by repeated addition. The closed
// form First + k * Step differs from the k-th sum by less than a bound the
// caller works out from the run's length and magnitudes; the checked
// shading takes values with such room, and a depth code needs the exact sum
// only where the closed form lies within that room of a half, where its
// rounding could change.
//
// Data and declarations only: ClosedFormRunAvx2 is compiled for AVX2 alone.
#pragma once

#include <cstdint>

#include "fastpath/pixel_batch.h"

struct ClosedFormRun {
  double H, DH;       // the depth code at the first column and its step
  double Xst, DX;     // likewise the unrounded x
  double Row;         // -(Y - 100)
  int Offset, Count;  // the first pixel's cell, Y * 320 + X, and the columns
  double HRoom;       // |closed form - sum| for H is below this
  double TRoom;       // and for H + 2000
  double XRoom;       // and for Xst
  double H1, X1;      // the closed form's values at the last column
};

// The run with its rooms, worked out from its length and the magnitudes of
// its ends; false when those are too large (or NaN) for the closed form.
bool ClosedFormOf(double H, double DH, double Xst, double DX, double Row, int Offset, int Count,
                  ClosedFormRun& Out);

// Where a run's values go: entries Start on of Batch, each with room for 8
// entries past the run, take H, Xst and Row (rounded to float), Offset,
// U = OkrSimU(H), T = OkrSimU(H + 2000) and Visible for each pixel; Z, the
// depth buffer from the run's first cell on; Was, what the run's cells held
// before it; Between, room for a run's pixels.
struct RunTarget {
  PixelBatch* Batch;
  int Start;
  std::uint16_t *Z, *Was;
  int ZRoom;  // cells of the depth buffer from Z on
  int* Between;
};

// Writes the values of the run's pixels and their codes as the summed
// values give them, and then tests them against the depth buffer in drawing
// order: a pixel nearer than its cell (Z < U) is drawn, Visible 1, and the
// cell takes U; one 2000 or more behind (Z >= T) is not, Visible 0. Those
// in between are decided by their neighbours: they get Visible 0 and are
// listed in Between, ascending (Betweens of them), for the caller to decide
// with the cells as Was holds them to their right. Cells of Z past the run,
// up to 7 of them within ZRoom, may be read and are written back unchanged.
// False when some code lies within its room of a half: then nothing of the
// run is to be used, and Z is as it was.
bool ClosedFormRunAvx2(const ClosedFormRun& R, const RunTarget& O, int& Betweens);
