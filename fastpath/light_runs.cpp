#include "fastpath/light_runs.h"

#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/pixel_batch.h"
#include "raster/edge_table.h"
#include "shade/light_buffer.h"

namespace {

constexpr int kGroup = 4;

// The codes of one run, cell by cell (a run spans at most 300 cells).
struct RunCodes {
  alignas(32) double H[kLightSize + kBatchLanes];
};
RunCodes Codes[kGroup];

int Length(const LightRun& R) { return R.Xend - R.Xst + 1; }

// Steps the codes of up to four runs by repeated addition, the four chains
// side by side up to the shortest run, then each run to its end.
void StepGroup(const LightRun* R, int m) {
  int Common = m == kGroup ? Length(R[0]) : 0;
  double H[kGroup], DH[kGroup];
  for (int j = 0; j < m; ++j) {
    if (Length(R[j]) < Common) Common = Length(R[j]);
    H[j] = R[j].H;
    DH[j] = R[j].DH;
  }
  if (m == kGroup) {
    double* Out[kGroup] = {Codes[0].H, Codes[1].H, Codes[2].H, Codes[3].H};
    for (int i = 0; i < Common; ++i) {
      for (int j = 0; j < kGroup; ++j) {
        Out[j][i] = H[j];
        H[j] += DH[j];
      }
    }
  }
  for (int j = 0; j < m; ++j) {
    double h = H[j];
    for (int i = Common; i < Length(R[j]); ++i) {
      Codes[j].H[i] = h;
      h += DH[j];
    }
  }
}

void FillGroup(const LightRun* R, int m, OfferLightCodesFn Offer) {
  StepGroup(R, m);
  for (int j = 0; j < m; ++j) {
    const int n = Length(R[j]);
    // Repeated additions of one step never turn back: the first and last
    // codes bound the run.
    const double H0 = Codes[j].H[0], H1 = Codes[j].H[n - 1];
    const bool Unclamped = H0 >= 0 && H0 <= 65535 && H1 >= 0 && H1 <= 65535;
    Offer(Codes[j].H, n, Unclamped, LBuffer + R[j].Y * kLightSize + R[j].Xst);
  }
}

}  // namespace

void FillPolygonLightRuns(OfferLightCodesFn Offer) {
  LightRun Queue[kGroup];
  int Queued = 0;
  ScanPolygonLRuns([&](const LightRun& R) {
    if (R.Xend < R.Xst) return;
    Queue[Queued++] = R;
    if (Queued == kGroup) {
      FillGroup(Queue, Queued, Offer);
      Queued = 0;
    }
  });
  if (Queued > 0) FillGroup(Queue, Queued, Offer);
}
