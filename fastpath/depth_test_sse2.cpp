// The depth tests of a run eight pixels at a time with SSE2, the x86-64
// baseline.
#include <cstdint>

#include "fastpath/batch_kernels.h"
#include "fastpath/cells_sse2.h"
#include "fastpath/run_values_kernel.h"

int DepthTestRunSse2(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided) {
  return run_values_kernel::DepthTestRun<Sse2Cells>(Z, n, Code, HiddenAt, Visible, CellsBefore,
                                                    NeighbourDecided);
}
