// The renderer's speed inside a WebAssembly module, run by Node.js: a turn
// of the default view and the 36 turns round the figure, as BM_Turn and
// BM_Orbit36 time them natively, on every render path the module runs.
// Prints one line per path and figure: the median of the repetitions, in
// milliseconds. Google Benchmark has no WebAssembly build, so this times
// with the clock alone.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "fastpath/render_path.h"
#include "pc/keys.h"
#include "scene/transform.h"

namespace {

double NowMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The median over Repetitions of the time per call of Work, each
// repetition as many calls as fill about 20 ms.
template <class F>
double MedianMs(F Work, int Repetitions) {
  int Calls = 1;
  for (;; Calls *= 2) {
    const double Start = NowMs();
    for (int c = 0; c < Calls; ++c) Work();
    if (NowMs() - Start >= 20) break;
  }
  std::vector<double> Each;
  for (int r = 0; r < Repetitions; ++r) {
    const double Start = NowMs();
    for (int c = 0; c < Calls; ++c) Work();
    Each.push_back((NowMs() - Start) / Calls);
  }
  std::sort(Each.begin(), Each.end());
  return Each[Each.size() / 2];
}

}  // namespace

int main() {
  for (const RenderPath P : kRenderPaths) {
    if (!RenderPathAvailable(P)) continue;
    ResetAllState();
    SetRenderPath(P);
    StartUp();
    const double Turn = MedianMs([] { DrawView(); }, 15);
    const double Orbit = MedianMs(
        [] {
          InitE();
          for (int k = 0; k < 36; ++k) {
            ApplyKey(kScanLeft);
            DrawView();
          }
        },
        7);
    std::printf("%-16s turn %.3f ms  orbit36 %.2f ms\n", RenderPathName(P), Turn, Orbit);
  }
  return 0;
}
