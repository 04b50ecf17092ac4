// The host side: a frame converted to 32-bit colour for the window and
// web back ends, the buffers made into grey pictures (F2, F3; the page
// makes the depth buffer's for every view), and the program from start-up
// to its first frame, headless.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "host/headless/headless_backend.h"
#include "host/show/rgba.h"
#include "host/show/shown.h"
#include "pc/console.h"
#include "pc/vga.h"

extern char** environ;

namespace {

// The default view, or (noise 1) a frame of random indices, the worst case:
// no two neighbouring pixels alike.
void BM_FrameToPixels(benchmark::State& State) {
  const auto Layout = static_cast<PixelLayout>(State.range(0));
  const bool Noise = State.range(1) != 0;
  State.SetLabel(std::string(Layout == PixelLayout::Argb8888 ? "Argb8888" : "RgbaBytes") +
                 (Noise ? " random indices" : " default view"));
  ResetAllState();
  StartUp();
  DrawView();
  if (Noise) {
    std::uint32_t Seed = 1;
    for (std::uint8_t& p : FrameBuffer) {
      Seed = Seed * 1664525u + 1013904223u;
      p = static_cast<std::uint8_t>(Seed >> 24);
    }
  }
  std::vector<std::uint32_t> Out(kScreenPixels);
  const Frame F{FrameBuffer, PaletteRegisters};
  for (auto _ : State) {
    FrameToPixels(F, Layout, Out.data());
    benchmark::DoNotOptimize(Out.data());
    benchmark::ClobberMemory();
  }
  State.counters["pixels"] = benchmark::Counter(
      static_cast<double>(kScreenPixels) * static_cast<double>(State.iterations()),
      benchmark::Counter::kIsRate);
  ResetAllState();
}
BENCHMARK(BM_FrameToPixels)
    ->ArgsProduct({{static_cast<int>(PixelLayout::Argb8888),
                    static_cast<int>(PixelLayout::RgbaBytes)},
                   {0, 1}})
    ->ArgNames({"layout", "noise"})
    ->Unit(benchmark::kMicrosecond);

// The default view's depth buffer (0) or the light buffer (1) as the grey
// picture that is shown.
void BM_BufferView(benchmark::State& State) {
  const Shown What = State.range(0) == 0 ? Shown::Depth : Shown::Light;
  State.SetLabel(What == Shown::Depth ? "depth buffer" : "light buffer");
  ResetAllState();
  StartUp();
  DrawView();
  static BufferView View;
  for (auto _ : State) {
    MakeBufferView(What, ConsoleFrame(), PixelAspect::Vga, View);
    benchmark::DoNotOptimize(View.Grey);
    benchmark::ClobberMemory();
  }
  ResetAllState();
}
BENCHMARK(BM_BufferView)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// In the process: every global back to its initial value, start-up (palette,
// frame, figure, light buffer), the first turn, and getch showing the frame
// on the headless back end (which then reads Esc).
void BM_StartUpToFirstFrame(benchmark::State& State) {
  HeadlessBackend Headless;
  for (auto _ : State) {
    ResetAllState();
    SetConsoleBackend(&Headless);
    StartUp();
    DrawView();
    benchmark::DoNotOptimize(getch());
  }
  ResetAllState();
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMicrosecond);

// The whole program as a process: `shadowcube --headless` starts, draws the
// first view, reads Esc and exits. Includes process creation and loading.
void BM_HeadlessProcess(benchmark::State& State) {
  char Program[] = SHADOWCUBE_PROGRAM;
  char Flag[] = "--headless";
  char* Argv[] = {Program, Flag, nullptr};
  for (auto _ : State) {
    pid_t Pid;
    if (posix_spawn(&Pid, Program, nullptr, nullptr, Argv, environ) != 0) {
      State.SkipWithError("cannot start the program");
      break;
    }
    int Status = 0;
    waitpid(Pid, &Status, 0);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
      State.SkipWithError("the program failed");
      break;
    }
  }
}
BENCHMARK(BM_HeadlessProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
