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
  DrainQueue();  // the runs before it are tested first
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
  // The pixels in between are decided by their neighbours, in drawing
  // order: each sees the cell to its left as the run left it and the one to
  // its right as it was before the run.
  const std::uint16_t* Code = Batch.Pixels.Code + Start;
  const std::uint16_t* CellsBefore = Batch.CellsBefore;
  for (int j = 0; j < NeighbourDecidedCount; ++j) {
    const int k = Batch.NeighbourDecided[j], X = R.First + k;
    const std::uint16_t Right = k + 1 < n               ? CellsBefore[k + 1]
                                : X < kScreenLastColumn ? ZBuffer[Base + k + 1]
                                                        : 0;
    Visible[k] = NeighbourFarther(ZBuffer, X, R.Y, Base + k, Code[k], Right) ? 1 : 0;
  }
  return true;
}

}  // namespace batch_detail
