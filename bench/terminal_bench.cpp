// The terminal back end's work per frame: scaling the frame to cells and
// turning the cells into escape codes, whole and as a diff.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/cell_painter.h"
#include "host/terminal/cell_picture.h"

namespace {

struct BenchFrame {
  std::uint8_t Pixels[kScreenPixels];
  std::uint8_t Palette[256][3];
  BenchFrame() {
    for (int n = 0; n < 256; ++n)
      for (int k = 0; k < 3; ++k) Palette[n][k] = static_cast<std::uint8_t>((n * (k + 3)) & 63);
    for (int i = 0; i < kScreenPixels; ++i)
      Pixels[i] = static_cast<std::uint8_t>((i % kScreenWidth) / 5 + (i / kScreenWidth) / 3);
  }
  Frame View() const { return {Pixels, Palette}; }
};

void ScaleAt(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit = FitPicture(static_cast<int>(S.range(0)), static_cast<int>(S.range(1)));
  std::vector<CellColours> Cells;
  for (auto _ : S) {
    ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Cells);
    benchmark::DoNotOptimize(Cells.data());
  }
}
BENCHMARK(ScaleAt)->Args({330, 110})->Args({200, 60})->Args({80, 24});

void PaintWhole(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit = FitPicture(330, 110);
  std::vector<CellColours> Cells;
  ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Cells);
  std::string Out;
  for (auto _ : S) {
    CellPainter P;
    Out.clear();
    P.Paint(Fit, Cells, Out);
    benchmark::DoNotOptimize(Out.data());
  }
  S.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(PaintWhole);

// Every tenth row changed between two frames.
void PaintDiff(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit = FitPicture(330, 110);
  std::vector<CellColours> A, B;
  ScaleFrame(F.View(), Fit.Cols, Fit.Rows, A);
  B = A;
  for (int r = 0; r < Fit.Rows; r += 10)
    for (int c = 0; c < Fit.Cols; ++c) B[static_cast<std::size_t>(r * Fit.Cols + c)].Upper.R ^= 1;
  CellPainter P;
  std::string Out;
  P.Paint(Fit, A, Out);
  bool Flip = false;
  for (auto _ : S) {
    Out.clear();
    P.Paint(Fit, Flip ? A : B, Out);
    Flip = !Flip;
    benchmark::DoNotOptimize(Out.data());
  }
  S.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(PaintDiff);

}  // namespace

BENCHMARK_MAIN();
