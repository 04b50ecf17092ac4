// The renderer's benchmarks: one turn of the default view, a full orbit, the
// light buffer, and the polygon pass on its own, each with every render path
// this machine runs. "pixels" counts the distinct pixels (or light-buffer
// cells) drawn, per second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "clip/depth_clip.h"
#include "fastpath/render_path.h"
#include "pc/keys.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

namespace {

int CountSet(const std::uint16_t* Cells, int N) {
  int n = 0;
  for (int i = 0; i < N; ++i) n += Cells[i] != 0;
  return n;
}

// A started program drawing on the given path; false (and the benchmark
// skipped) when this machine cannot run it.
bool Prepare(benchmark::State& State) {
  const auto Path = static_cast<RenderPath>(State.range(0));
  State.SetLabel(RenderPathName(Path));
  if (!RenderPathAvailable(Path)) {
    State.SkipWithError("render path not available on this machine");
    return false;
  }
  ResetAllState();
  SetRenderPath(Path);
  StartUp();
  return true;
}

void Finish() {
  SetRenderPath(BestRenderPath());
  ResetAllState();
}

void PixelRate(benchmark::State& State, double PerIteration) {
  State.counters["pixels"] = benchmark::Counter(
      PerIteration * static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}

// One turn of the default view: InitZBuffer to the end of the edge pass.
void BM_Turn(benchmark::State& State) {
  if (!Prepare(State)) return;
  for (auto _ : State) {
    DrawView();
    benchmark::ClobberMemory();
  }
  PixelRate(State, CountSet(ZBuffer, kScreenPixels));
  Finish();
}

// 36 turns, each with a Left key: the viewer once round the figure.
void BM_Orbit36(benchmark::State& State) {
  if (!Prepare(State)) return;
  double Pixels = 0;
  for (int k = 0; k < 36; ++k)
    Turn([&] {
      Pixels += CountSet(ZBuffer, kScreenPixels);
      return kScanLeft;
    });
  for (auto _ : State) {
    InitE();
    for (int k = 0; k < 36; ++k) {
      Turn(kScanLeft);
      benchmark::ClobberMemory();
    }
  }
  PixelRate(State, Pixels);
  Finish();
}

// The light buffer, built once at start-up.
void BM_FormLBuffer(benchmark::State& State) {
  if (!Prepare(State)) return;
  for (auto _ : State) {
    FormLBufferOnRenderPath();
    benchmark::ClobberMemory();
  }
  PixelRate(State, CountSet(LBuffer, kLightCells));
  Finish();
}

// The polygon pass alone, on the default view's polygons: depth tests,
// reconstruction, shading and plots of every pixel.
void BM_PolygonPass(benchmark::State& State) {
  if (!Prepare(State)) return;
  FormWtoE();
  FormNewFigur();
  for (auto _ : State) {
    State.PauseTiming();
    InitZBuffer();
    State.ResumeTiming();
    PolygonPassOnRenderPath();
    benchmark::ClobberMemory();
  }
  PixelRate(State, CountSet(ZBuffer, kScreenPixels));
  Finish();
}

// Every render path, and beside the median the fastest repetition: on a
// machine shared with other work that one shows the code's own cost.
void Paths(benchmark::internal::Benchmark* B) {
  for (const RenderPath P : kRenderPaths) B->Arg(static_cast<int>(P));
  B->ArgName("path");
  B->ComputeStatistics(
      "min", [](const std::vector<double>& V) { return *std::min_element(V.begin(), V.end()); });
}

}  // namespace

BENCHMARK(BM_Turn)->Apply(Paths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Orbit36)->Apply(Paths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormLBuffer)->Apply(Paths)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PolygonPass)->Apply(Paths)->Unit(benchmark::kMicrosecond);
