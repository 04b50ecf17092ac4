// The batched polygon drawer's state: one record, Batch, for the polygon
// being drawn and the batch of its pixels being filled, defined in
// fastpath/polygon_batch.cpp. Static, like every table of the program: a
// turn allocates nothing. For the drawer's files only (polygon_batch,
// summed_runs, closed_form_runs, exact_pixels).
#pragma once

#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/pixel_batch.h"
#include "raster/edge_table.h"
#include "scene/records.h"

namespace batch_detail {

// Summed runs stepped side by side.
inline constexpr int kQueueRuns = 4;

// A run and its first pixel's place in the batch.
struct Pending {
  ScreenRun Run;
  int Start;
};

// A run of the batch. One in closed form holds values within the batch's
// bounds of the summed ones (and no colour values: its colour step is 0);
// its exact values are summed when a pixel needs them.
struct BatchRun {
  Pending Place;
  bool ClosedForm;
};

struct BatchState {
  const BatchKernels* Kernels;  // the path's
  // The path shades checked: the runs of one colour go in closed form, and
  // the summed runs' values are rounded to float as well.
  bool Checked;
  ShadeInputs Inputs;
  PixelBatch Pixels;
  ShadeScratch Scratch;
  // Every run of the batch, in drawing order.
  BatchRun Runs[kBatchCapacity];
  int RunCount;
  // Summed runs with their place in the batch, not yet stepped and tested.
  Pending Queue[kQueueRuns];
  int Queued;
  // Whether every pixel so far has the colour value of the first: true
  // while each run keeps its value (a step of exactly 0) and starts with
  // that value.
  bool SameColor;
  double FirstColor;
  // The polygon's runs, set up before any of them is drawn.
  ScreenRun SetUpRuns[kScreenHeight * (kMaxSides / 2 + 1)];
  // For the run being tested: its pixels that lie less than 2000 behind
  // their cells without being nearer, which their neighbours decide after
  // the run, and what its cells held before it.
  int NeighbourDecided[kScreenWidth];
  std::uint16_t CellsBefore[kScreenWidth + kBatchLanes];
};

extern BatchState Batch;

inline int Length(const ScreenRun& R) { return R.Xend - R.First + 1; }

// Takes a run into the batch's input ranges, from the values at its ends,
// widened by how far its values may lie from their sums (0 when summed).
void Widen(double H0, double H1, double X0, double X1, int Y, double HBound, double XstBound);

// The pixels of the run R whose depth test left them to their neighbours,
// Batch.NeighbourDecided[0 .. Count), decided in drawing order: each sees
// the cell to its left as the run left it and the one to its right as it
// was before the run (Batch.CellsBefore). Code and Visible are the run's.
void DecideByNeighbours(const ScreenRun& R, const std::uint16_t* Code, std::uint8_t* Visible,
                        int Count);

}  // namespace batch_detail
