#include "fastpath/closed_form_runs.h"

#include <cstdint>

#include "fastpath/batch_state.h"
#include "fastpath/run_values.h"
#include "fastpath/summed_runs.h"
#include "raster/zbuffer.h"

namespace batch_detail {

bool AddClosedForm(const ScreenRun& R, int Start) {
  const int n = Length(R);
  ClosedFormRun C;
  const double Row = -(R.Y - static_cast<double>(kScreenCentreY));
  if (!ClosedFormOf(R.H, R.DH, R.Xst, R.DX, Row, R.Y * kScreenWidth + R.First, n, C)) return false;
  if (Batch.Queued > 0) DrainQueue();  // the runs before it are tested first
  const int Base = R.Y * kScreenWidth + R.First;
  std::uint8_t* Visible = Batch.Pixels.Visible + Start;
  const RunTarget Target{&Batch.Pixels,        Start,
                         ZBuffer + Base,       Batch.CellsBefore,
                         kScreenPixels - Base, Batch.NeighbourDecided};
  int NeighbourDecidedCount = 0;
  if (!Batch.Kernels->ClosedFormRun(C, Target, NeighbourDecidedCount)) return false;
  // The closed form's last values, as it works them out, and how far its
  // values may lie from the sums.
  Widen(R.H, C.H1, R.Xst, C.X1, R.Y, C.HBound, C.XstBound);
  if (NeighbourDecidedCount > 0)  // more than half the runs have none
    DecideByNeighbours(R, Batch.Pixels.Code + Start, Visible, NeighbourDecidedCount);
  return true;
}

}  // namespace batch_detail
