// The screen depth buffer and its lenient visibility test.
#pragma once

#include <cstdint>

#include "scene/depth_code.h"
#include "scene/numeric.h"
#include "scene/records.h"

// 320x200 depth codes, larger nearer; 0 means nothing drawn in this view.
extern std::uint16_t ZBuffer[kScreenPixels];

void InitZBuffer();

// The test's last step: a neighbour on the screen holding less than U.
// Right stands for the cell to the right, Z[Index + 1], read only when X is
// not the last column; the batched pass hands in what that cell held before
// the run, since in drawing order the later pixels of the run have not
// raised it yet.
inline bool NeighbourFarther(const std::uint16_t* Z, int X, int Y, int Index, std::uint16_t U,
                             std::uint16_t Right) {
  constexpr int W = kScreenWidth;
  if (X > 0 && Z[Index - 1] < U) return true;
  if (X < kScreenLastColumn && Right < U) return true;
  if (Y > 0) {
    if (X > 0 && Z[Index - W - 1] < U) return true;
    if (Z[Index - W] < U) return true;
    if (X < kScreenLastColumn && Z[Index - W + 1] < U) return true;
  }
  if (Y < kScreenLastRow) {
    if (X > 0 && Z[Index + W - 1] < U) return true;
    if (Z[Index + W] < U) return true;
    if (X < kScreenLastColumn && Z[Index + W + 1] < U) return true;
  }
  return false;
}

// True if a point at (X, Y) with depth code H is to be drawn: it must lie
// less than kDepthTolerance codes behind what its own cell holds, and in
// front of something in its 3x3 neighbourhood. So a surface just behind
// another one still shows along that one's outline.
inline bool TestZBuffer(int X, int Y, std::uint16_t Index, double H) {
  const std::uint16_t T = OkrSimU(H + kDepthTolerance);
  const std::uint16_t U = OkrSimU(H);
  const std::uint16_t* Z = ZBuffer;
  if (Z[Index] >= T) return false;
  if (Z[Index] < U) return true;
  return NeighbourFarther(Z, X, Y, Index, U,
                          X < kScreenLastColumn ? Z[Index + 1] : std::uint16_t{0});
}

// A cell never moves farther away within a view.
inline void WriteZBuffer(std::uint16_t Index, double H) {
  const std::uint16_t U = OkrSimU(H);
  if (ZBuffer[Index] < U) ZBuffer[Index] = U;
}
