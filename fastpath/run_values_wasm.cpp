// The closed-form run values and depth tests eight pixels at a time with
// WebAssembly SIMD: four registers of two doubles, the codes in one.
#include "fastpath/lanes_wasm.h"
#include "fastpath/run_values.h"
#include "fastpath/run_values_kernel.h"

bool ClosedFormRunWasm(const ClosedFormRun& R, const RunTarget& Target,
                       int& NeighbourDecidedCount) {
  return run_values_kernel::ClosedFormRun<wasm_lanes::Runs>(R, Target, NeighbourDecidedCount);
}
