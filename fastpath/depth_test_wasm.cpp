// The depth tests of a run eight pixels at a time with WebAssembly SIMD.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/lanes_wasm.h"
#include "fastpath/run_values_kernel.h"

int DepthTestRunWasm(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided) {
  return run_values_kernel::DepthTestRun<wasm_lanes::Runs>(Z, n, Code, HiddenAt, Visible,
                                                           CellsBefore, NeighbourDecided);
}
