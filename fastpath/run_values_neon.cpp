// The closed-form run values and depth tests eight pixels at a time with
// NEON: four registers of two doubles, the codes in one.
#include "fastpath/lanes_neon.h"
#include "fastpath/run_values.h"
#include "fastpath/run_values_kernel.h"

bool ClosedFormRunNeon(const ClosedFormRun& R, const RunTarget& Target,
                       int& NeighbourDecidedCount) {
  return run_values_kernel::ClosedFormRun<neon_lanes::Runs>(R, Target, NeighbourDecidedCount);
}
