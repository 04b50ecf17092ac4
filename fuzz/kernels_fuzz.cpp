// Each kernel of each render path against its portable form, on inputs
// drawn from the fuzzer's bytes (check/kernel_check.h): the first byte
// picks the kernel, the rest are the draws (then a generator seeded by
// them). A difference names the path, the kernel and the first differing
// value.
#include <cstddef>
#include <cstdint>
#include <iterator>

#include "app/program.h"
#include "app/reset.h"
#include "check/kernel_check.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // The shading kernels read the started program's view and light buffer.
  static const bool Started = [] {
    ResetAllState();
    StartUp();
    return true;
  }();
  if (!Started || Size == 0) return 0;
  const kernel_check::Kernel K =
      kernel_check::kKernels[Data[0] % std::size(kernel_check::kKernels)];
  for (const RenderPath P : kBatchedPaths) {
    kernel_check::Draws D(Data + 1, Size - 1);
    RequireSound(kernel_check::Check(P, K, D, 1, "kernels input"));
  }
  return 0;
}
