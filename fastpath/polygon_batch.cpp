#include "fastpath/polygon_batch.h"

#include <cmath>
#include <cstdint>

#include "fastpath/batch_state.h"
#include "fastpath/checked_shading.h"
#include "fastpath/closed_form_runs.h"
#include "fastpath/dim_table.h"
#include "fastpath/exact_pixels.h"
#include "fastpath/pixel_batch.h"
#include "fastpath/polygon_bounds.h"
#include "fastpath/summed_runs.h"
#include "pc/vga.h"
#include "raster/edge_table.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "shade/intensity.h"
#include "shade/light_buffer.h"

namespace batch_detail {

BatchState Batch;

// (H, Xst, |Xst| and |Xst - 160| run monotonically along a run, so its ends
// bound it.)
void Widen(double H0, double H1, double X0, double X1, int Y, double HBound, double XstBound) {
  PixelBatch& B = Batch.Pixels;
  const auto Less = [](double a, double b) { return a < b ? a : b; };
  const auto More = [](double a, double b) { return a > b ? a : b; };
  B.HLeast = Less(B.HLeast, Less(H0, H1) - HBound);
  B.HMost = More(B.HMost, More(H0, H1) + HBound);
  B.XstMost = More(B.XstMost, More(std::fabs(X0), std::fabs(X1)) + XstBound);
  B.OffCentreMost =
      More(B.OffCentreMost,
           More(std::fabs(X0 - kScreenCentreX), std::fabs(X1 - kScreenCentreX)) + XstBound);
  B.RowMost = More(B.RowMost, std::fabs(-(Y - static_cast<double>(kScreenCentreY))));
  B.HBound = More(B.HBound, HBound);
  B.XstBound = More(B.XstBound, XstBound);
}

void DecideByNeighbours(const ScreenRun& R, const std::uint16_t* Code, std::uint8_t* Visible,
                        int Count) {
  const int n = Length(R), Base = R.Y * kScreenWidth + R.First;
  for (int j = 0; j < Count; ++j) {
    const int k = Batch.NeighbourDecided[j], X = R.First + k;
    const std::uint16_t Right = k + 1 < n               ? Batch.CellsBefore[k + 1]
                                : X < kScreenLastColumn ? ZBuffer[Base + k + 1]
                                                        : 0;
    Visible[k] = NeighbourFarther(ZBuffer, X, R.Y, Base + k, Code[k], Right) ? 1 : 0;
  }
}

}  // namespace batch_detail

using namespace batch_detail;

namespace {

void ResetBatch() {
  PixelBatch& B = Batch.Pixels;
  B.Count = 0;
  Batch.RunCount = 0;
  B.ValuesFinite = true;
  B.HLeast = HUGE_VAL;
  B.HMost = -HUGE_VAL;
  B.XstMost = B.OffCentreMost = B.RowMost = 0;
  B.HBound = B.XstBound = 0;
  Batch.SameColor = true;
}

// Shades the batch: every pixel in it has been tested.
void ShadeBatch() {
  DrainQueue();
  PixelBatch& B = Batch.Pixels;
  if (B.Count == 0) return;
  for (int k = B.Count; k < B.Count + kBatchLanes; ++k) {
    B.Xst[k] = B.Xst[0];
    B.H[k] = B.H[0];
    B.V[k] = Batch.FirstColor;
    B.Row[k] = B.Row[0];
    B.HF[k] = B.HF[0];
    B.XstF[k] = B.XstF[0];
    B.RowF[k] = B.RowF[0];
    B.Offset[k] = B.Offset[0];
    B.Visible[k] = 0;
  }
  // One colour value for the whole batch: its ramp and level once.
  ShadeInputs& S = Batch.Inputs;
  S.SameColor = Batch.SameColor;
  S.Dim = nullptr;
  S.DimSteps = 0;
  if (S.SameColor) {
    const int Color = OkrSim(Batch.FirstColor);
    const int RGB = (Color / 64) * 64;
    const int Level0 = Color - RGB;
    S.RGB = RGB;
    S.Level0 = Level0;
    if (Level0 >= 1 && Level0 <= kDimLevels) {
      S.Dim = DimThresholds(Level0);
      S.DimSteps = Level0;
    }
  }
  const BatchKernels& K = *Batch.Kernels;
  if (Batch.Checked && ShadeChecked(K.CheckedPass, S, B, Batch.Scratch, FrameBuffer)) {
    ShadeUnsurePixels(FrameBuffer);
  } else {
    // Not a batch the checked shading covers: all of it exactly.
    if (Batch.Checked) SumClosedFormRuns();
    K.ShadePixels(S, B, Batch.Scratch, FrameBuffer);
  }
  ResetBatch();
}

void AddRun(const ScreenRun& R) {
  PixelBatch& B = Batch.Pixels;
  const int n = Length(R);
  if (B.Count + n > kBatchCapacity) ShadeBatch();
  // (V + 0 is V for every V but -0, which rounds like +0.)
  Batch.SameColor = Batch.SameColor && R.DV == 0 && (B.Count == 0 || R.V == Batch.FirstColor);
  if (B.Count == 0) Batch.FirstColor = R.V;
  const Pending P{R, B.Count};
  // A run whose colour does not change is one the checked shading can take
  // in closed form.
  const bool Closed = Batch.Checked && R.DV == 0 && AddClosedForm(R, P.Start);
  Batch.Runs[Batch.RunCount++] = {P, Closed};
  B.Count += n;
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
  S.DlSquaredAtLeast = Least.DlSquared;
  S.SameColor = false;
  S.Dim = nullptr;
  S.DimSteps = 0;
}

void DrawPolygonBatched(const Vertex* P, int Size, const PlaneNormal& N, int CntL,
                        const BatchKernels& K) {
  ResetBatch();  // empty: every polygon shades its last pixels before it ends
  Batch.Kernels = &K;
  Batch.Checked = K.CheckedPass != nullptr;
  PrepareShadeInputs(Batch.Inputs, P, Size, N, CntL);

  const auto Draw = [&](const ScreenRun& R) {
    if (R.Xend < R.First) return;
    if (R.Y < 0 || R.Y > kScreenLastRow || R.First < 0 || R.Xend > kScreenLastColumn) {
      // Not on the screen: the plain code decides what happens, after the
      // pixels before it are in the frame.
      ShadeBatch();
      double Xst = R.Xst, V = R.V, H = R.H;
      for (int X = R.First; X <= R.Xend; ++X) {
        DrawPixelPlain(X, R.Y, static_cast<std::uint16_t>(R.Y * kScreenWidth + X), H, V, Xst, N,
                       CntL);
        StepColumn(V, H, Xst, R.DV, R.DH, R.DX);
      }
      return;
    }
    AddRun(R);
  };
  // The runs are set up first, as many as a polygon on the screen has, and
  // then drawn in the same order: their set-ups (roundings and divisions)
  // need not wait for the drawing of the runs before them.
  ScreenRun* SetUp = Batch.SetUpRuns;
  constexpr int kSetUpRuns = sizeof Batch.SetUpRuns / sizeof Batch.SetUpRuns[0];
  int Count = 0;
  ScanPolygonRuns([&](const ScreenRun& R) {
    if (Count == kSetUpRuns) {
      for (int i = 0; i < Count; ++i) Draw(SetUp[i]);
      Count = 0;
    }
    SetUp[Count++] = R;
  });
  for (int i = 0; i < Count; ++i) Draw(SetUp[i]);
  ShadeBatch();
}
