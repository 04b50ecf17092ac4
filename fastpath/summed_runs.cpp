#include "fastpath/summed_runs.h"

#include <cmath>
#include <cstdint>

#include "raster/zbuffer.h"

namespace batch_detail {

namespace {

// Four runs stepped side by side: each run's additions still follow one
// another, but the four chains overlap in the processor. The steps are
// copied to locals so that the stores cannot be taken to change them.
void StepQueue() {
  PixelBatch& B = Batch.Pixels;
  const Pending* Queue = Batch.Queue;
  if (Batch.Queued < kQueueRuns) {
    for (int j = 0; j < Batch.Queued; ++j)
      StepRun(Queue[j], 0, Queue[j].Run.H, Queue[j].Run.V, Queue[j].Run.Xst);
    return;
  }
  int Common = kScreenWidth;
  double H[kQueueRuns], V[kQueueRuns], Xst[kQueueRuns], DH[kQueueRuns], DV[kQueueRuns],
      DX[kQueueRuns];
  double *OutH[kQueueRuns], *OutV[kQueueRuns], *OutX[kQueueRuns];
  for (int j = 0; j < kQueueRuns; ++j) {
    const ScreenRun& R = Queue[j].Run;
    if (Length(R) < Common) Common = Length(R);
    H[j] = R.H, V[j] = R.V, Xst[j] = R.Xst;
    DH[j] = R.DH, DV[j] = R.DV, DX[j] = R.DX;
    OutH[j] = B.H + Queue[j].Start;
    OutV[j] = B.V + Queue[j].Start;
    OutX[j] = B.Xst + Queue[j].Start;
  }
  for (int i = 0; i < Common; ++i) {
    for (int j = 0; j < kQueueRuns; ++j) {
      OutH[j][i] = H[j];
      OutV[j][i] = V[j];
      OutX[j][i] = Xst[j];
      StepColumn(V[j], H[j], Xst[j], DV[j], DH[j], DX[j]);
    }
  }
  for (int j = 0; j < kQueueRuns; ++j) StepRun(Queue[j], Common, H[j], V[j], Xst[j]);
}

// The depth tests and writes of one run, with the results of testing the
// pixels one after the other in drawing order. A pixel nearer than its cell
// is drawn and writes its code; one 2000 or more behind is not; only a
// pixel in between, drawn or not by its neighbours, depends on the pixels
// before it, through the cell to its left, and it writes nothing. So the
// path's kernel settles the first two kinds, and the few in between follow.
void DepthTestRun(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  std::uint8_t* Visible = B.Visible + P.Start;
  const int Between = Batch.Kernels->DepthTestRun(ZBuffer + R.Y * kScreenWidth + R.First, Length(R),
                                                  B.Code + P.Start, B.HiddenAt + P.Start, Visible,
                                                  Batch.CellsBefore, Batch.NeighbourDecided);
  if (Between > 0) DecideByNeighbours(R, B.Code + P.Start, Visible, Between);
}

// The float values the checked shading reads, for a summed run.
void RoundToFloat(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  for (int i = P.Start; i < P.Start + Length(P.Run); ++i) {
    B.HF[i] = static_cast<float>(B.H[i]);
    B.XstF[i] = static_cast<float>(B.Xst[i]);
    B.RowF[i] = static_cast<float>(B.Row[i]);
  }
}

}  // namespace

void StepRun(const Pending& P, int i, double H, double V, double Xst) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  const int n = Length(R);
  for (; i < n; ++i) {
    B.H[P.Start + i] = H;
    B.V[P.Start + i] = V;
    B.Xst[P.Start + i] = Xst;
    StepColumn(V, H, Xst, R.DV, R.DH, R.DX);
  }
}

void PlaceRun(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  const int n = Length(R), Base = R.Y * kScreenWidth + R.First;
  const double Row = -(R.Y - kScreenCentreY);
  for (int i = 0; i < n; ++i) {
    B.Row[P.Start + i] = Row;
    B.Offset[P.Start + i] = static_cast<std::uint16_t>(Base + i);
  }
}

void SumClosedFormRuns() {
  for (int r = 0; r < Batch.RunCount; ++r) {
    const Pending& P = Batch.Runs[r].Place;
    if (!Batch.Runs[r].ClosedForm) continue;
    StepRun(P, 0, P.Run.H, P.Run.V, P.Run.Xst);
    PlaceRun(P);
  }
}

void DrainQueue() {
  if (Batch.Queued == 0) return;
  PixelBatch& B = Batch.Pixels;
  StepQueue();
  // The steps of a run are repeated additions of one value, so H and Xst
  // run from their first values to their last without turning: those bound
  // every run, for the depth codes' range and the batch's input ranges.
  constexpr double kHighestUnclamped = 65535 - kDepthTolerance;
  bool Unclamped = true;
  for (int j = 0; j < Batch.Queued; ++j) {
    const int First = Batch.Queue[j].Start, Last = First + Length(Batch.Queue[j].Run) - 1;
    const double H0 = B.H[First], H1 = B.H[Last], X0 = B.Xst[First], X1 = B.Xst[Last];
    // H + 2000 as well as H within 0..65535.
    Unclamped =
        Unclamped && H0 >= 0 && H0 <= kHighestUnclamped && H1 >= 0 && H1 <= kHighestUnclamped;
    if (!(std::isfinite(H0) && std::isfinite(H1) && std::isfinite(X0) && std::isfinite(X1)))
      B.ValuesFinite = false;
    else
      Widen(H0, H1, X0, X1, Batch.Queue[j].Run.Y, 0, 0);
  }
  const int From = Batch.Queue[0].Start, To = B.Count;
  Batch.Kernels->DepthCodes(B.H + From, To - From, Unclamped, B.Code + From, B.HiddenAt + From);
  for (int j = 0; j < Batch.Queued; ++j) {
    PlaceRun(Batch.Queue[j]);
    DepthTestRun(Batch.Queue[j]);
    if (Batch.Checked) RoundToFloat(Batch.Queue[j]);
  }
  Batch.Queued = 0;
}

void QueueRun(const Pending& P) {
  Batch.Queue[Batch.Queued++] = P;
  if (Batch.Queued == kQueueRuns) DrainQueue();
}

}  // namespace batch_detail
