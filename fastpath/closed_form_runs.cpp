// The batched pass's runs in closed form (fastpath/run_values.h), depth
// tested as they come, and the checked shading of a batch with the
// per-pixel code for the few pixels it leaves.
#include <cstdint>

#include "fastpath/batch_state.h"
#include "fastpath/run_values.h"
#include "raster/polygon_pass.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "shade/intensity.h"

namespace batch_detail {

namespace {

// Shades the pixels Which[0..n-1] (ascending) of B one by one with the
// per-pixel code, from their summed values: a run in closed form is summed
// as far as its last pixel in the list. Its colour step is 0, so its colour
// value stays the run's (a -0 would turn +0, which rounds alike).
void ShadeEachExactly(const ShadeInputs& S, const PixelBatch& B, const int* Which, int n,
                      std::uint8_t* Frame) {
  int r = 0, At = -1;
  double H = 0, Xst = 0;
  for (int u = 0; u < n; ++u) {
    const int j = Which[u];
    while (Runs[r].Place.Start + Length(Runs[r].Place.Run) <= j) ++r, At = -1;
    const BatchRun& Br = Runs[r];
    const ScreenRun& R = Br.Place.Run;
    double h = B.H[j], v = B.V[j], x = B.Xst[j];
    if (Br.ClosedForm) {
      if (At < 0) H = R.H, Xst = R.Xst, At = 0;
      for (const int k = j - Br.Place.Start; At < k; ++At) {
        H += R.DH;
        Xst += R.DX;
      }
      h = H, v = R.V, x = Xst;
    }
    const EyePoint E = ReconstructEyePoint(x, R.Y, h);
    const int Colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(v), S.A, S.B, S.C, S.CntL);
    Frame[B.Offset[j]] = static_cast<std::uint8_t>(Colour & 0xFF);  // as SetPlot keeps it
  }
}

}  // namespace

// The run in closed form, depth tested, unless one of its depth codes could
// differ from the summed value's: false then, and nothing done.
bool AddClosedForm(const ScreenRun& R, int Start) {
  const int n = Length(R);
  ClosedFormRun C;
  if (!ClosedFormOf(R.H, R.DH, R.Xst, R.DX, -(R.Y - 100.0), R.Y * 320 + R.First, n, C))
    return false;
  DrainQueue();  // the runs before it are tested first
  // The pixels less than 2000 behind their cells, and what those held.
  static int Between[kScreenWidth];
  static std::uint16_t Was[kScreenWidth + kBatchLanes];
  const int Base = R.Y * 320 + R.First;
  std::uint8_t* Visible = Batch.Visible + Start;
  const RunTarget Target{&Batch, Start, ZBuffer + Base, Was, kScreenPixels - Base, Between};
  int Mid = 0;
  if (!Kernels->ClosedFormRun(C, Target, Mid)) return false;
  // The closed form's last values, as it works them out, with the room it
  // leaves.
  Widen(R.H, C.H1, R.Xst, C.X1, R.Y, C.HRoom, C.XRoom);
  // The pixels in between are decided by their neighbours, in drawing
  // order: each sees the cell to its left as the run left it and the one to
  // its right as it was before the run.
  const std::uint16_t* U = Batch.U + Start;
  for (int j = 0; j < Mid; ++j) {
    const int k = Between[j], X = R.First + k;
    const std::uint16_t Next = k + 1 < n ? Was[k + 1] : X < 319 ? ZBuffer[Base + k + 1] : 0;
    Visible[k] = NeighbourFarther(ZBuffer, X, R.Y, Base + k, U[k], Next) ? 1 : 0;
  }
  return true;
}

// The checked path, then the per-pixel code for the few pixels it leaves.
void ShadeChecked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W, std::uint8_t* Frame) {
  if (!Kernels->ShadeChecked(S, B, W, Frame)) {
    // Not a batch the checked path covers: all of it exactly.
    for (int r = 0; r < RunCount; ++r) {
      const Pending& P = Runs[r].Place;
      if (!Runs[r].ClosedForm) continue;
      StepRun(P, 0, P.Run.H, P.Run.V, P.Run.Xst);
      PlaceRun(P);
    }
    Kernels->ShadePixels(S, B, W, Frame);
    return;
  }
  ShadeEachExactly(S, B, W.Unsure, W.Unsures, Frame);
}

}  // namespace batch_detail
