#include "raster/polygon_batch.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/vga.h"
#include "raster/edge_table.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/numeric.h"
#include "shade/dim_table.h"
#include "shade/intensity.h"
#include "shade/intensity_batch.h"
#include "shade/light_buffer.h"

namespace {

using DepthCodesFn = void (*)(const double*, int, bool, std::uint16_t*, std::uint16_t*);

// Static, like every table of the program: a turn allocates nothing.
PixelBatch Batch;
ShadeScratch Scratch;
ShadeInputs Inputs;

using ShadeFn = void (*)(const ShadeInputs&, const PixelBatch&, ShadeScratch&, std::uint8_t*);

DepthCodesFn DepthCodesFor(RenderPath Path) {
  switch (Path) {
#if defined(SHADOWCUBE_HAVE_AVX2)
    case RenderPath::Avx2:
      return DepthCodesAvx2;
#endif
#if defined(SHADOWCUBE_HAVE_SSE2)
    case RenderPath::Sse2:
      return DepthCodesSse2;
#endif
    default:
      return DepthCodesPortable;
  }
}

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
  // One colour value for the whole batch: its ramp and level once.
  Inputs.SameColor = true;
  for (int k = 1; k < Batch.Count; ++k) Inputs.SameColor &= Batch.V[k] == Batch.V[0];
  Inputs.Dim = nullptr;
  Inputs.DimSteps = 0;
  if (Inputs.SameColor) {
    const int Color = OkrSim(Batch.V[0]);
    const int RGB = (Color / 64) * 64;
    const int Level0 = Color - RGB;
    Inputs.RGB = RGB;
    Inputs.Level0 = Level0;
    if (Level0 >= 1 && Level0 <= kDimLevels) {
      Inputs.Dim = DimThresholds(Level0);
      Inputs.DimSteps = Level0;
    }
  }
  for (int k = Batch.Count; k < Batch.Count + kBatchLanes; ++k) {
    Batch.Xst[k] = Batch.Xst[0];
    Batch.H[k] = Batch.H[0];
    Batch.V[k] = Batch.V[0];
    Batch.Row[k] = Batch.Row[0];
  }
  Shade(Inputs, Batch, Scratch, FrameBuffer);
  Batch.Count = 0;
}

// The values of one run, column by column, from its stepping.
struct RunValues {
  alignas(32) double H[kScreenWidth + kBatchLanes];
  alignas(32) double V[kScreenWidth + kBatchLanes];
  alignas(32) double Xst[kScreenWidth + kBatchLanes];
  std::uint16_t U[kScreenWidth + kBatchLanes];  // OkrSimU(H)
  std::uint16_t T[kScreenWidth + kBatchLanes];  // OkrSimU(H + 2000)
};

constexpr int kGroup = 4;
ScreenRun Queue[kGroup];
int Queued = 0;
RunValues Values[kGroup];

DepthCodesFn DepthCodes = DepthCodesPortable;

// Steps the values of a run from column i on, as ScanPolygon does: by
// repeated addition, one column after the other.
void StepRun(const ScreenRun& R, RunValues& Out, int i, double H, double V, double Xst) {
  const int n = R.Xend - R.First + 1;
  for (; i < n; ++i) {
    Out.H[i] = H;
    Out.V[i] = V;
    Out.Xst[i] = Xst;
    V += R.DV;
    H += R.DH;
    Xst += R.DX;
  }
}

// Four runs stepped side by side: each run's additions still follow one
// another, but the four chains overlap in the processor.
void StepQueue() {
  if (Queued < kGroup) {
    for (int j = 0; j < Queued; ++j) StepRun(Queue[j], Values[j], 0, Queue[j].H, Queue[j].V, Queue[j].Xst);
    return;
  }
  int Common = kScreenWidth;
  double H[kGroup], V[kGroup], Xst[kGroup];
  for (int j = 0; j < kGroup; ++j) {
    const int n = Queue[j].Xend - Queue[j].First + 1;
    if (n < Common) Common = n;
    H[j] = Queue[j].H;
    V[j] = Queue[j].V;
    Xst[j] = Queue[j].Xst;
  }
  for (int i = 0; i < Common; ++i) {
    for (int j = 0; j < kGroup; ++j) {
      Values[j].H[i] = H[j];
      Values[j].V[i] = V[j];
      Values[j].Xst[i] = Xst[j];
      V[j] += Queue[j].DV;
      H[j] += Queue[j].DH;
      Xst[j] += Queue[j].DX;
    }
  }
  for (int j = 0; j < kGroup; ++j) StepRun(Queue[j], Values[j], Common, H[j], V[j], Xst[j]);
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

// Pixels a..b-1 of a run are visible: they join the batch, a block at a
// time.
void AppendVisible(const ScreenRun& R, const RunValues& W, int a, int b) {
  const double Row = -(R.Y - 100);
  const int Base = R.Y * 320 + R.First;
  while (a < b) {
    if (Batch.Count == kBatchCapacity) Flush();
    const int k = Batch.Count;
    const int m = b - a < kBatchCapacity - k ? b - a : kBatchCapacity - k;
    std::memcpy(Batch.Xst + k, W.Xst + a, sizeof(double) * static_cast<std::size_t>(m));
    std::memcpy(Batch.H + k, W.H + a, sizeof(double) * static_cast<std::size_t>(m));
    std::memcpy(Batch.V + k, W.V + a, sizeof(double) * static_cast<std::size_t>(m));
    for (int j = 0; j < m; ++j) {
      Batch.Row[k + j] = Row;
      Batch.Offset[k + j] = static_cast<std::uint16_t>(Base + a + j);
    }
    Batch.Count = k + m;
    a += m;
  }
}

// The depth tests and writes of one run in order, pixel by pixel, since
// each test may read the cell its left neighbour has just written. The
// shading reads no depth cell, so it can wait: the visible stretches of the
// run join the batch.
void DepthTestRun(const ScreenRun& R, RunValues& W) {
  const int n = R.Xend - R.First + 1;
  // The steps are repeated additions of one value, so H runs from its first
  // value to its last without turning: those two bound the whole run.
  const double H0 = W.H[0], H1 = W.H[n - 1];
  const bool InRange = H0 >= 0 && H0 <= 63535 && H1 >= 0 && H1 <= 63535;
  DepthCodes(W.H, n, InRange, W.U, W.T);
  std::uint16_t* Z = ZBuffer + R.Y * 320 + R.First;
  int Start = -1;  // first pixel of the visible stretch being followed
  for (int i = 0; i < n; ++i) {
    const std::uint16_t Stored = Z[i], U = W.U[i];
    bool Visible = false;
    if (Stored < W.T[i]) {
      if (Stored < U) {
        Z[i] = U;  // WriteZBuffer
        Visible = true;
      } else {
        Visible = NeighbourFarther(ZBuffer, R.First + i, R.Y, R.Y * 320 + R.First + i, U);
      }
    }
    if (Visible) {
      if (Start < 0) Start = i;
    } else if (Start >= 0) {
      AppendVisible(R, W, Start, i);
      Start = -1;
    }
  }
  if (Start >= 0) AppendVisible(R, W, Start, n);
}

void DrainQueue() {
  StepQueue();
  for (int j = 0; j < Queued; ++j) DepthTestRun(Queue[j], Values[j]);
  Queued = 0;
}

}  // namespace

void DrawPolygonBatched(const PlaneNormal& N, int CntL, RenderPath Path) {
  Shade = ShaderFor(Path);
  DepthCodes = DepthCodesFor(Path);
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
  Inputs.FiniteLightCodes = std::isfinite(KLA) && std::isfinite(KLB);

  ScanPolygonRuns([&](const ScreenRun& R) {
    if (R.Xend < R.First) return;
    if (R.Y < 0 || R.Y > 199 || R.First < 0 || R.Xend > 319) {
      // Not on the screen: the plain code decides what happens, after the
      // pixels before it are in the frame.
      DrainQueue();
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
    Queue[Queued++] = R;
    if (Queued == kGroup) DrainQueue();
  });
  DrainQueue();
  Flush();
}
