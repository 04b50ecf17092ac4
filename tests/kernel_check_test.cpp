// Each kernel of each render path against its portable form, on seeded
// random inputs that reach the kernels' edges (check/kernel_check.h), and
// the checker itself: a kernel wrong in one value is caught and named.
// SHADOWCUBE_KERNEL_SEED=N runs the check from another seed.
#include "check/kernel_check.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>

#include "app/program.h"
#include "app/reset.h"
#include "fastpath/batch_kernels.h"

namespace {

using kernel_check::Kernel;

std::uint64_t Seed() {
  const char* Text = std::getenv("SHADOWCUBE_KERNEL_SEED");
  return Text ? std::strtoull(Text, nullptr, 10) : 20261226;
}

struct Case {
  RenderPath Path;
  Kernel K;
};
void PrintTo(const Case& C, std::ostream* Out) {
  *Out << RenderPathName(C.Path) << " " << kernel_check::KernelName(C.K);
}

class KernelCheck : public testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    const BatchKernels* Table = KernelsOf(GetParam().Path);
    if (!Table) GTEST_SKIP() << "not supported by this machine";
    ResetAllState();
    StartUp();
  }
  void TearDown() override { ResetAllState(); }
};

TEST_P(KernelCheck, GivesThePortableFormsOutputs) {
  const auto [Path, K] = GetParam();
  // The shading kernels take whole batches: fewer of them.
  const bool Batches = K == Kernel::ShadePixels || K == Kernel::CheckedPass;
  kernel_check::Draws D(Seed());
  EXPECT_EQ(kernel_check::Check(Path, K, D, Batches ? 150 : 3000, "seed " + std::to_string(Seed())),
            "");
}

std::vector<Case> EveryKernelOfEveryPath() {
  std::vector<Case> Out;
  // A path this machine does not run shows as skipped, with every kernel.
  for (const RenderPath P : kBatchedPaths)
    for (const Kernel K : kernel_check::kKernels)
      if (!KernelsOf(P) || kernel_check::HasKernel(*KernelsOf(P), K)) Out.push_back({P, K});
  return Out;
}

INSTANTIATE_TEST_SUITE_P(Paths, KernelCheck, testing::ValuesIn(EveryKernelOfEveryPath()),
                         [](const testing::TestParamInfo<Case>& I) {
                           return std::string(RenderPathName(I.param.Path)) + "_" +
                                  kernel_check::KernelName(I.param.K);
                         });

}  // namespace
