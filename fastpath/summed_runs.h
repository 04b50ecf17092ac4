// The batch's summed runs: their values by repeated addition, as
// ScanPolygon steps them, then their depth codes and depth tests in
// drawing order.
#pragma once

#include "fastpath/batch_state.h"

namespace batch_detail {

// Queues a run; every kQueueRuns of them are stepped, coded and tested
// together. DrainQueue takes the queued runs through at once.
void QueueRun(const Pending& P);
void DrainQueue();

// Steps the values of a run from column i on, as ScanPolygon does.
void StepRun(const Pending& P, int i, double H, double V, double Xst);
// The row and the cells of a run's pixels.
void PlaceRun(const Pending& P);
// The summed values of every run of the batch taken in closed form, for an
// exact shading of the whole batch.
void SumClosedFormRuns();

}  // namespace batch_detail
