#include "fastpath/polygon_batch.h"

#include <cmath>
#include <cstdint>

#include "fastpath/batch_state.h"
#include "fastpath/dim_table.h"
#include "fastpath/pixel_batch.h"
#include "fastpath/polygon_bounds.h"
#include "pc/vga.h"
#include "raster/edge_table.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "shade/intensity.h"
#include "shade/light_buffer.h"

// Static, like every table of the program: a turn allocates nothing.
namespace batch_detail {

PixelBatch Batch;
BatchRun Runs[kBatchCapacity];
int RunCount = 0;
const BatchKernels* Kernels = nullptr;

// Takes a run into the batch's input ranges, from the values at its ends
// (H, Xst, |Xst| and |Xst - 160| run monotonically along it, so its ends
// bound it), widened by the room its values leave (0 when summed).
void Widen(double H0, double H1, double X0, double X1, int Y, double HRoom, double XRoom) {
  const auto Less = [](double a, double b) { return a < b ? a : b; };
  const auto More = [](double a, double b) { return a > b ? a : b; };
  Batch.HLeast = Less(Batch.HLeast, Less(H0, H1) - HRoom);
  Batch.HMost = More(Batch.HMost, More(H0, H1) + HRoom);
  Batch.XstMost = More(Batch.XstMost, More(std::fabs(X0), std::fabs(X1)) + XRoom);
  Batch.OffCentreMost =
      More(Batch.OffCentreMost, More(std::fabs(X0 - 160), std::fabs(X1 - 160)) + XRoom);
  Batch.RowMost = More(Batch.RowMost, std::fabs(-(Y - 100.0)));
  Batch.HError = More(Batch.HError, HRoom);
  Batch.XstError = More(Batch.XstError, XRoom);
}

}  // namespace batch_detail

using namespace batch_detail;

namespace {

ShadeScratch Scratch;
ShadeInputs Inputs;

// Whether every pixel in the batch so far has the colour value of its
// first: true while each run keeps its value (a step of exactly 0) and
// starts with that value.
bool SameColor = true;
double FirstColor = 0;

void ResetBatch() {
  Batch.Count = 0;
  RunCount = 0;
  Batch.HLeast = HUGE_VAL;
  Batch.HMost = -HUGE_VAL;
  Batch.XstMost = Batch.OffCentreMost = Batch.RowMost = 0;
  Batch.HError = Batch.XstError = 0;
  SameColor = true;
}

// Shades the batch: every pixel in it has been tested.
void ShadeBatch() {
  DrainQueue();
  if (Batch.Count == 0) return;
  for (int k = Batch.Count; k < Batch.Count + kBatchLanes; ++k) {
    Batch.Xst[k] = Batch.Xst[0];
    Batch.H[k] = Batch.H[0];
    Batch.V[k] = FirstColor;
    Batch.Row[k] = Batch.Row[0];
    Batch.HF[k] = Batch.HF[0];
    Batch.XstF[k] = Batch.XstF[0];
    Batch.RowF[k] = Batch.RowF[0];
    Batch.Offset[k] = Batch.Offset[0];
    Batch.Visible[k] = 0;
  }
  // One colour value for the whole batch: its ramp and level once.
  Inputs.SameColor = SameColor;
  Inputs.Dim = nullptr;
  Inputs.DimSteps = 0;
  if (Inputs.SameColor) {
    const int Color = OkrSim(FirstColor);
    const int RGB = (Color / 64) * 64;
    const int Level0 = Color - RGB;
    Inputs.RGB = RGB;
    Inputs.Level0 = Level0;
    if (Level0 >= 1 && Level0 <= kDimLevels) {
      Inputs.Dim = DimThresholds(Level0);
      Inputs.DimSteps = Level0;
    }
  }
  if (Kernels->ShadeChecked)
    ShadeChecked(Inputs, Batch, Scratch, FrameBuffer);
  else
    Kernels->ShadePixels(Inputs, Batch, Scratch, FrameBuffer);
  ResetBatch();
}

void AddRun(const ScreenRun& R) {
  const int n = Length(R);
  if (Batch.Count + n > kBatchCapacity) ShadeBatch();
  // (V + 0 is V for every V but -0, which rounds like +0.)
  SameColor = SameColor && R.DV == 0 && (Batch.Count == 0 || R.V == FirstColor);
  if (Batch.Count == 0) FirstColor = R.V;
  const Pending P{R, Batch.Count};
  // A run whose colour does not change is one the checked shading can take
  // in closed form.
  const bool Closed = Kernels->ClosedFormRun && R.DV == 0 && AddClosedForm(R, P.Start);
  Runs[RunCount++] = {P, Closed};
  Batch.Count += n;
  if (!Closed) QueueRun(P);
}

}  // namespace

void PrepareShadeInputs(ShadeInputs& S, const Vertex* P, int Size, const PlaneNormal& N, int CntL) {
  S.KA = KA;
  S.KB = KB;
  S.Fokus = Fokus;
  S.A = N.A;
  S.B = N.B;
  S.C = N.C;
  S.EdgePoint = CntL == kEdgePoint;
  S.CntL = CntL;
  S.Light = Light != 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) S.EtoL[r][c] = EtoL[r][c];
  S.XeLight = XeLight;
  S.YeLight = YeLight;
  S.ZeLight = ZeLight;
  S.FokusL = FokusL;
  S.ICSLmin = ICSLmin;
  S.ICSLmax = ICSLmax;
  S.KLA = KLA;
  S.KLB = KLB;
  S.LBuffer = LBuffer;
  S.FiniteLightCodes = std::isfinite(KLA) && std::isfinite(KLB);
  const LowerBounds Least = PolygonLowerBounds(P, Size, N);
  S.ZlAtLeast = Least.Zl;
  S.SumAtLeast = Least.Sum;
  S.SameColor = false;
  S.Dim = nullptr;
  S.DimSteps = 0;
}

void DrawPolygonBatched(const Vertex* P, int Size, const PlaneNormal& N, int CntL,
                        const BatchKernels& K) {
  ResetBatch();  // empty: every polygon shades its last pixels before it ends
  Kernels = &K;
  PrepareShadeInputs(Inputs, P, Size, N, CntL);

  const auto Draw = [&](const ScreenRun& R) {
    if (R.Xend < R.First) return;
    if (R.Y < 0 || R.Y > 199 || R.First < 0 || R.Xend > 319) {
      // Not on the screen: the plain code decides what happens, after the
      // pixels before it are in the frame.
      ShadeBatch();
      double Xst = R.Xst, V = R.V, H = R.H;
      for (int X = R.First; X <= R.Xend; ++X) {
        DrawPixelPlain(X, R.Y, static_cast<std::uint16_t>(R.Y * 320 + X), H, V, Xst, N, CntL);
        V += R.DV;
        H += R.DH;
        Xst += R.DX;
      }
      return;
    }
    AddRun(R);
  };
  // The runs are set up first, as many as a polygon on the screen has, and
  // then drawn in the same order: their set-ups (roundings and divisions)
  // need not wait for the drawing of the runs before them.
  static ScreenRun Set[kScreenHeight * (kMaxSides / 2 + 1)];
  constexpr int kSet = sizeof Set / sizeof Set[0];
  int Count = 0;
  ScanPolygonRuns([&](const ScreenRun& R) {
    if (Count == kSet) {
      for (int i = 0; i < Count; ++i) Draw(Set[i]);
      Count = 0;
    }
    Set[Count++] = R;
  });
  for (int i = 0; i < Count; ++i) Draw(Set[i]);
  ShadeBatch();
}
