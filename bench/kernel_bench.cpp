// Each kernel of each batched render path timed on its own, as checkasm
// times each routine beside its C form: the kernel checker draws 64 inputs
// of the kernel from one seed (check/kernel_check.h), and an iteration
// calls the kernel on all of them, each on the buffers as its last call
// left them. "portable form" is the reference every path's kernels are
// checked against, the closed-form runs and the checked pass included.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "check/kernel_check.h"
#include "fastpath/batch_kernels.h"

namespace {

using kernel_check::Kernel;

constexpr int kInputs = 64;
constexpr int kReference = -1;  // the path argument of the portable forms

void BM_Kernel(benchmark::State& State) {
  const auto K = static_cast<Kernel>(State.range(1));
  const bool Reference = State.range(0) == kReference;
  const auto Path = static_cast<RenderPath>(State.range(0));
  const BatchKernels* Table = Reference ? &ReferenceKernels() : KernelsOf(Path);
  State.SetLabel(std::string(Reference ? "portable form" : RenderPathName(Path)) + " " +
                 kernel_check::KernelName(K));
  if (!Table) {
    State.SkipWithError("render path not available on this machine");
    return;
  }
  ResetAllState();
  StartUp();
  kernel_check::Draws D(20261226);
  std::vector<std::unique_ptr<kernel_check::Trial>> Inputs;
  for (int i = 0; i < kInputs; ++i) Inputs.push_back(std::make_unique<kernel_check::Trial>(K, D));
  for (auto _ : State) {
    for (const auto& T : Inputs) T->Run(*Table);
    benchmark::ClobberMemory();
  }
  ResetAllState();
}

// The portable forms, then every path whose table has the kernel (a path
// this machine does not run is listed, and skipped).
void PathsAndKernels(benchmark::internal::Benchmark* B) {
  for (const Kernel K : kernel_check::kKernels) {
    B->Args({kReference, static_cast<int>(K)});
    for (const RenderPath P : kBatchedPaths)
      if (!KernelsOf(P) || kernel_check::HasKernel(*KernelsOf(P), K))
        B->Args({static_cast<int>(P), static_cast<int>(K)});
  }
  B->ArgNames({"path", "kernel"});
}

}  // namespace

BENCHMARK(BM_Kernel)->Apply(PathsAndKernels)->Unit(benchmark::kMicrosecond);
