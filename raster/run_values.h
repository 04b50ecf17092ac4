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

struct ClosedFormRun {
  double H, DH;      // the depth code at the first column and its step
  double Xst, DX;    // likewise the unrounded x
  double Row;        // -(Y - 100)
  int Offset, Count;  // the first pixel's cell, Y * 320 + X, and the columns
  double HRoom;      // |closed form - sum| for H is below this
  double TRoom;      // and for H + 2000
  double XRoom;      // and for Xst
};

// The run with its rooms, worked out from its length and the magnitudes of
// its ends; false when those are too large (or NaN) for the closed form.
bool ClosedFormOf(double H, double DH, double Xst, double DX, double Row, int Offset, int Count,
                  ClosedFormRun& Out);

// Writes H, Xst, Row and Offset of the run's Count pixels, and U = OkrSimU(H)
// and T = OkrSimU(H + 2000) as the summed values give them. Every array has
// room for 8 entries past Count, which get values of no use. False when
// some code lies within its room of a half: U and T are then not to be used.
bool ClosedFormRunAvx2(const ClosedFormRun& R, double* H, double* Xst, double* Row,
                       std::uint16_t* Offset, std::uint16_t* U, std::uint16_t* T);

// The depth tests and writes of a run's n pixels with codes U and T against
// its cells Z[0 .. n-1], in drawing order: a pixel nearer than its cell
// (Z < U) is drawn, Visible 1, and the cell takes U; one 2000 or more
// behind (Z >= T) is not, Visible 0. Those in between are decided by their
// neighbours: they get Visible 0 and are listed in Between, ascending, each
// with what the cell to its right held before the run in Right (0 for the
// run's last pixel, whose right-hand cell the run does not touch), for the
// caller to decide. Returns how many. Visible has room for 8 entries past
// n; no cell of Z outside the run is read or written.
int DepthTestRunAvx2(const std::uint16_t* U, const std::uint16_t* T, int n, std::uint16_t* Z,
                     std::uint8_t* Visible, int* Between, std::uint16_t* Right);
