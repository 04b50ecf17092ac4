#include "fastpath/render_path.h"

namespace {

bool HasSse2() {
#if defined(SHADOWCUBE_HAVE_SSE2)
  return true;
#else
  return false;
#endif
}

bool HasAvx2() {
#if defined(SHADOWCUBE_HAVE_AVX2) && (defined(__GNUC__) || defined(__clang__))
  // Checks the processor and that the system saves the 256-bit registers.
  // The explicit init makes the check safe during static initialisation.
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

RenderPath Current = BestRenderPath();

}  // namespace

bool RenderPathAvailable(RenderPath P) {
  switch (P) {
    case RenderPath::Plain:
    case RenderPath::Portable: return true;
    case RenderPath::Sse2: return HasSse2();
    case RenderPath::Avx2:
    case RenderPath::Avx2Checked: return HasAvx2();
  }
  return false;
}

RenderPath BestRenderPath() {
  if (HasAvx2()) return RenderPath::Avx2Checked;
  if (HasSse2()) return RenderPath::Sse2;
  return RenderPath::Portable;
}

void SetRenderPath(RenderPath P) {
  if (RenderPathAvailable(P)) Current = P;
}

RenderPath CurrentRenderPath() { return Current; }

const char* RenderPathName(RenderPath P) {
  switch (P) {
    case RenderPath::Plain: return "Plain";
    case RenderPath::Portable: return "Portable";
    case RenderPath::Sse2: return "Sse2";
    case RenderPath::Avx2: return "Avx2";
    case RenderPath::Avx2Checked: return "Avx2Checked";
  }
  return "?";
}
