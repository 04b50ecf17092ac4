// The batched polygon pass's shared tables: the batch being filled, the
// runs in it, and the two ways a run's values get there, summed
// (fastpath/summed_runs.cpp) or in closed form (fastpath/closed_form_runs.cpp).
// For fastpath/polygon_batch.cpp and those two files only.
#pragma once

#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/pixel_batch.h"
#include "raster/edge_table.h"

namespace batch_detail {

// A run and its first pixel's place in the batch.
struct Pending {
  ScreenRun Run;
  int Start;
};

// Every run of the batch, in drawing order. A run in closed form holds
// values within the batch's room of the summed ones (and no colour values:
// its colour step is 0); the exact ones are summed when a pixel needs them.
struct BatchRun {
  Pending Place;
  bool ClosedForm;
};

extern PixelBatch Batch;
extern BatchRun Runs[kBatchCapacity];
extern int RunCount;
extern const BatchKernels* Kernels;  // the path's, for the polygon being drawn

inline int Length(const ScreenRun& R) { return R.Xend - R.First + 1; }

// Takes a run into the batch's input ranges, from the values at its ends,
// widened by the room its values leave (0 when summed).
void Widen(double H0, double H1, double X0, double X1, int Y, double HRoom, double XRoom);

// Summed runs (fastpath/summed_runs.cpp): queued, then stepped, coded and
// depth tested together. DrainQueue takes every queued run through.
void QueueRun(const Pending& P);
void DrainQueue();
void StepRun(const Pending& P, int i, double H, double V, double Xst);
void PlaceRun(const Pending& P);

// Runs in closed form, and the checked shading with its exact fallback
// (fastpath/closed_form_runs.cpp).
bool AddClosedForm(const ScreenRun& R, int Start);
void ShadeChecked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W, std::uint8_t* Frame);

}  // namespace batch_detail
