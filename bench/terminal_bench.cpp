// The terminal back end's work per frame: scaling the frame to cells in
// each colour depth, turning the cells into escape codes, whole and as a
// diff, and the sixel image.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/terminal/cell_painter.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/sixel_picture.h"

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

// The frame scaled to cells. S's first three arguments: terminal columns,
// rows, colour depth.
void Scale(benchmark::State& S, bool Square, bool Dither) {
  const BenchFrame F;
  const PictureFit Fit =
      FitPicture(static_cast<int>(S.range(0)), static_cast<int>(S.range(1)), Square);
  InkMap Inks(static_cast<ColourDepth>(S.range(2)), Dither);
  std::vector<CellColours> Cells;
  for (auto _ : S) {
    ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Inks, Cells);
    benchmark::DoNotOptimize(Cells.data());
  }
}

// Args: terminal columns, rows, colour depth, 1 for square pixels.
void ScaleAt(benchmark::State& S) { Scale(S, S.range(3) != 0, false); }
BENCHMARK(ScaleAt)
    ->ArgNames({"cols", "rows", "depth", "square"})
    ->Args({330, 110, 0, 1})  // every pixel a half cell, as 320x100 cells were drawn before
    ->Args({330, 120, 0, 0})
    ->Args({330, 120, 1, 0})
    ->Args({330, 120, 2, 0})
    ->Args({330, 110, 1, 1})
    ->Args({330, 110, 2, 1})
    ->Args({200, 60, 0, 0})
    ->Args({200, 60, 1, 0})
    ->Args({80, 24, 0, 0})
    ->Args({80, 24, 1, 0})
    ->Args({80, 24, 2, 0});

// The nearest colour against ordered dithering, at the largest picture and
// the smallest. Args: columns, rows, colour depth, 1 to dither.
void ScaleDithered(benchmark::State& S) { Scale(S, false, S.range(3) != 0); }
BENCHMARK(ScaleDithered)
    ->ArgNames({"cols", "rows", "depth", "dither"})
    ->ArgsProduct({{330}, {120}, {1, 2}, {0, 1}})
    ->ArgsProduct({{80}, {24}, {1, 2}, {0, 1}});

// A whole frame as the back end makes it: scaled, then painted afresh (as
// after a resize). Args as for ScaleAt.
void FrameAt(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit =
      FitPicture(static_cast<int>(S.range(0)), static_cast<int>(S.range(1)), S.range(3) != 0);
  const auto Depth = static_cast<ColourDepth>(S.range(2));
  InkMap Inks(Depth);
  std::vector<CellColours> Cells;
  std::string Out;
  for (auto _ : S) {
    ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Inks, Cells);
    CellPainter P(Depth);
    Out.clear();
    P.Paint(Fit, Cells, Out);
    benchmark::DoNotOptimize(Out.data());
  }
  S.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(FrameAt)
    ->ArgNames({"cols", "rows", "depth", "square"})
    ->Args({330, 110, 0, 1})
    ->Args({330, 110, 1, 1})
    ->Args({330, 110, 2, 1})
    ->Args({330, 120, 0, 0})
    ->Args({330, 120, 1, 0})
    ->Args({330, 120, 2, 0})
    ->Args({200, 60, 0, 0})
    ->Args({200, 60, 1, 0})
    ->Args({200, 60, 2, 0})
    ->Args({80, 24, 0, 0})
    ->Args({80, 24, 1, 0})
    ->Args({80, 24, 2, 0});

void PaintWhole(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit = FitPicture(330, 110, true);
  const auto Depth = static_cast<ColourDepth>(S.range(0));
  InkMap Inks(Depth);
  std::vector<CellColours> Cells;
  ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Inks, Cells);
  std::string Out;
  for (auto _ : S) {
    CellPainter P(Depth);
    Out.clear();
    P.Paint(Fit, Cells, Out);
    benchmark::DoNotOptimize(Out.data());
  }
  S.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(PaintWhole)->ArgName("depth")->Arg(0)->Arg(1)->Arg(2);

// Every tenth row changed between two frames.
void PaintDiff(benchmark::State& S) {
  const BenchFrame F;
  const PictureFit Fit = FitPicture(330, 110, true);
  InkMap Inks(ColourDepth::Direct);
  std::vector<CellColours> A, B;
  ScaleFrame(F.View(), Fit.Cols, Fit.Rows, Inks, A);
  B = A;
  for (int r = 0; r < Fit.Rows; r += 10)
    for (int c = 0; c < Fit.Cols; ++c) B[static_cast<std::size_t>(r * Fit.Cols + c)].Upper ^= 1;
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

// The sixel image of a frame at a whole-number scale of 320x240.
void SixelImage(benchmark::State& S) {
  const BenchFrame F;
  const int Scale = static_cast<int>(S.range(0));
  const SixelFit Fit{Scale, 320 * Scale, 240 * Scale, 0, 0};
  std::vector<std::uint8_t> Indices;
  SixelEncoder E;
  std::string Out, Error;
  for (auto _ : S) {
    Out.clear();
    ScaleIndices(F.View(), Fit, Indices);
    if (!E.Encode(Indices, Fit.Width, Fit.Height, F.Palette, Out, Error)) {
      S.SkipWithError(Error.c_str());
      break;
    }
    benchmark::DoNotOptimize(Out.data());
  }
  S.counters["bytes"] = static_cast<double>(Out.size());
}
BENCHMARK(SixelImage)->ArgName("scale")->Arg(1)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
