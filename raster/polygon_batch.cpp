#include "raster/polygon_batch.h"

#include <cstdint>

#include "platform/vga.h"
#include "raster/edge_table.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "shade/intensity.h"
#include "shade/intensity_batch.h"
#include "shade/light_buffer.h"

namespace {

// Static, like every table of the program: a turn allocates nothing.
PixelBatch Batch;
ShadeInputs Inputs;

using ShadeFn = void (*)(const ShadeInputs&, const PixelBatch&, std::uint8_t*);

ShadeFn ShaderFor(RenderPath Path) {
  switch (Path) {
#if defined(SHADOWCUBE_HAVE_AVX2)
    case RenderPath::Avx2:
      return ShadePixelsAvx2;
#endif
#if defined(SHADOWCUBE_HAVE_SSE2)
    case RenderPath::Sse2:
      return ShadePixelsSse2;
#endif
    default:
      return ShadePixelsPortable;
  }
}

ShadeFn Shade = ShadePixelsPortable;

void Flush() {
  if (Batch.Count == 0) return;
  for (int k = Batch.Count; k < Batch.Count + kBatchLanes; ++k) {
    Batch.Xst[k] = Batch.Xst[0];
    Batch.H[k] = Batch.H[0];
    Batch.V[k] = Batch.V[0];
    Batch.Row[k] = Batch.Row[0];
  }
  Shade(Inputs, Batch, FrameBuffer);
  Batch.Count = 0;
}

// OkrSimU without the library floor: for D >= 0 the truncation is the
// floor, and D minus it is exact, as in OkrSim; every D below 0 (and NaN)
// rounds to 0.
inline std::uint16_t DepthCell(double D) {
  if (!(D >= 0)) return 0;
  if (D >= 65535) return 65535;
  const auto I = static_cast<std::int32_t>(D);
  return static_cast<std::uint16_t>(D - I > 0.5 ? I + 1 : I);
}

// TestZBuffer's third step: a neighbour farther than U. Z[Index] lies in
// [U, T) here.
inline bool NeighbourFarther(const std::uint16_t* Z, int X, int Y, int Index, std::uint16_t U) {
  if (X > 0 && Z[Index - 1] < U) return true;
  if (X < 319 && Z[Index + 1] < U) return true;
  if (Y > 0) {
    if (X > 0 && Z[Index - 321] < U) return true;
    if (Z[Index - 320] < U) return true;
    if (X < 319 && Z[Index - 319] < U) return true;
  }
  if (Y < 199) {
    if (X > 0 && Z[Index + 319] < U) return true;
    if (Z[Index + 320] < U) return true;
    if (X < 319 && Z[Index + 321] < U) return true;
  }
  return false;
}

// One run: depth tests and writes in order, pixel by pixel, since each test
// may read the cell its left neighbour has just written; the visible pixels
// join the batch. The shading reads no depth cell, so it can wait.
void DepthTestRun(const ScreenRun& R) {
  std::uint16_t* Z = ZBuffer;
  const int Y = R.Y;
  const double Row = -(Y - 100);
  double Xst = R.Xst, V = R.V, H = R.H;
  for (int X = R.First; X <= R.Xend; ++X) {
    const int Index = Y * 320 + X;
    const std::uint16_t T = DepthCell(H + kDepthTolerance);
    const std::uint16_t U = DepthCell(H);
    const std::uint16_t Stored = Z[Index];
    if (Stored < T && (Stored < U || NeighbourFarther(Z, X, Y, Index, U))) {
      if (Batch.Count == kBatchCapacity) Flush();
      const int k = Batch.Count++;
      Batch.Xst[k] = Xst;
      Batch.H[k] = H;
      Batch.V[k] = V;
      Batch.Row[k] = Row;
      Batch.Offset[k] = static_cast<std::uint16_t>(Index);
      if (Stored < U) Z[Index] = U;  // WriteZBuffer
    }
    V += R.DV;
    H += R.DH;
    Xst += R.DX;
  }
}

}  // namespace

void DrawPolygonBatched(const PlaneNormal& N, int CntL, RenderPath Path) {
  Shade = ShaderFor(Path);
  Inputs.KA = KA;
  Inputs.KB = KB;
  Inputs.Fokus = Fokus;
  Inputs.A = N.A;
  Inputs.B = N.B;
  Inputs.C = N.C;
  Inputs.EdgePoint = CntL == kEdgePoint;
  Inputs.Light = Light != 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) Inputs.EtoL[r][c] = EtoL[r][c];
  Inputs.XeLight = XeLight;
  Inputs.YeLight = YeLight;
  Inputs.ZeLight = ZeLight;
  Inputs.FokusL = FokusL;
  Inputs.ICSLmin = ICSLmin;
  Inputs.ICSLmax = ICSLmax;
  Inputs.KLA = KLA;
  Inputs.KLB = KLB;
  Inputs.LBuffer = LBuffer;

  ScanPolygonRuns([&](const ScreenRun& R) {
    if (R.Xend < R.First) return;
    if (R.Y < 0 || R.Y > 199 || R.First < 0 || R.Xend > 319) {
      // Not on the screen: the plain code decides what happens, after the
      // pixels before it are in the frame.
      Flush();
      double Xst = R.Xst, V = R.V, H = R.H;
      for (int X = R.First; X <= R.Xend; ++X) {
        DrawPixelPlain(X, R.Y, static_cast<std::uint16_t>(R.Y * 320 + X), H, V, Xst, N, CntL);
        V += R.DV;
        H += R.DH;
        Xst += R.DX;
      }
      return;
    }
    DepthTestRun(R);
  });
  Flush();
}
