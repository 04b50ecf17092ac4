// Each kernel of each batched render path against its portable form
// (ReferenceKernels()), as checkasm checks the routines of a codec: both
// are called on the same random inputs, drawn to reach the kernel's edges
// (depth codes exactly on a half, the clamps 0 and 65535, cells exactly
// the depth tolerance away, runs of every length around the lane widths,
// pixels inside the checked shading's unsure band), and every output is
// compared bit for bit. A difference is named with the seed, the path,
// the kernel, the trial and the first differing value with both values.
//
// The tests run it (tests/kernel_check_test.cpp), the kernels fuzz target
// draws its inputs from the fuzzer's bytes, and the benchmark times each
// kernel of each path on one drawn input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "fastpath/render_path.h"

namespace kernel_check {

enum class Kernel {
  DepthCodes,
  OfferLightCodes,
  ShadePixels,
  DepthTestRun,
  IndexedToPixels,
  ClosedFormRun,
  CheckedPass
};
inline constexpr Kernel kKernels[] = {
    Kernel::DepthCodes,      Kernel::OfferLightCodes, Kernel::ShadePixels, Kernel::DepthTestRun,
    Kernel::IndexedToPixels, Kernel::ClosedFormRun,   Kernel::CheckedPass};
const char* KernelName(Kernel K);

// Where the inputs come from: a generator from a seed, or the bytes of a
// fuzz input and, once they are used up, a generator seeded by them.
class Draws {
 public:
  explicit Draws(std::uint64_t Seed) : State_(Seed) {}
  Draws(const std::uint8_t* Data, std::size_t Size);
  std::uint64_t Next();
  int Below(int n);                      // 0 .. n - 1, n > 0
  double Between(double Lo, double Hi);  // [Lo, Hi)
  bool OneIn(int n) { return Below(n) == 0; }

 private:
  const std::uint8_t* Data_ = nullptr;
  std::size_t Size_ = 0, Pos_ = 0;
  std::uint64_t State_;
};

// One input of a kernel, drawn once. The shading kernels' inputs set a
// random view of the started program (InitE, keys, FormWtoE) and read its
// light buffer: call StartUp first.
class Trial {
 public:
  Trial(Kernel K, Draws& D);
  ~Trial();
  Trial(const Trial&) = delete;
  Trial& operator=(const Trial&) = delete;
  Kernel Of() const;
  // The kernel of K on a copy of the input (the benchmark's call).
  void Run(const BatchKernels& K);
  // The outputs of K's kernel and of the portable form on copies of the
  // input: "" where every value agrees, else the first one that differs.
  // Name names K's path in the message.
  std::string Compare(const BatchKernels& K, const char* Name);

  struct Case;

 private:
  std::unique_ptr<Case> Case_;
};

// Whether a path's table has kernel K: the closed form and the checked
// pass only the checked path's.
bool HasKernel(const BatchKernels& Table, Kernel K);

// Kernel K of Path against the portable form on Trials inputs from D: ""
// when every one agrees (or Path does not run here, or has no such
// kernel), else one line that begins with Origin (say, "seed 7").
std::string Check(RenderPath Path, Kernel K, Draws& D, int Trials, const std::string& Origin);

// Every kernel of every path this machine runs, Trials inputs each, each
// kernel's inputs drawn from Seed afresh.
std::string CheckAll(std::uint64_t Seed, int Trials);

}  // namespace kernel_check
