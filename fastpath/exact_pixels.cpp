#include "fastpath/exact_pixels.h"

#include "fastpath/batch_state.h"
#include "raster/polygon_pass.h"
#include "scene/numeric.h"
#include "shade/intensity.h"

namespace batch_detail {

void ShadeUnsurePixels(std::uint8_t* Frame) {
  const ShadeInputs& S = Batch.Inputs;
  const PixelBatch& B = Batch.Pixels;
  const int* Which = Batch.Scratch.Unsure;
  // The run of the pixel, and for a run in closed form the column its sums
  // have reached (-1: not started) with their values there.
  int r = 0, At = -1;
  double H = 0, Xst = 0;
  for (int u = 0; u < Batch.Scratch.Unsures; ++u) {
    const int j = Which[u];
    while (Batch.Runs[r].Place.Start + Length(Batch.Runs[r].Place.Run) <= j) ++r, At = -1;
    const BatchRun& Br = Batch.Runs[r];
    const ScreenRun& R = Br.Place.Run;
    double h = B.H[j], v = B.V[j], x = B.Xst[j];
    if (Br.ClosedForm) {
      if (At < 0) H = R.H, Xst = R.Xst, At = 0;
      for (const int k = j - Br.Place.Start; At < k; ++At) {
        H += R.DH;
        Xst += R.DX;
      }
      // Its colour step is 0, so its colour value stays the run's (a -0
      // would turn +0, which rounds alike).
      h = H, v = R.V, x = Xst;
    }
    const EyePoint E = ReconstructEyePoint(x, R.Y, h);
    const int Colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(v), S.A, S.B, S.C, S.CntL);
    Frame[B.Offset[j]] = static_cast<std::uint8_t>(Colour & 0xFF);  // as SetPlot keeps it
  }
}

}  // namespace batch_detail
