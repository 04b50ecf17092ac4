// The dispatch: one table of what each render path runs, filled once at
// start from what the processor can do, and the path in use.
#include "fastpath/render_path.h"

#include <iterator>

#include "fastpath/batch_kernels.h"
#include "fastpath/light_runs.h"
#include "fastpath/polygon_batch.h"
#include "raster/light_pass.h"
#include "raster/polygon_pass.h"

namespace {

// Whether the build has each instruction set's files (CMakeLists.txt, from
// the compiler's own macros), and for AVX2 whether this processor runs
// them.
constexpr bool kSse2 =
#if defined(SHADOWCUBE_HAVE_SSE2)
    true;
#else
    false;
#endif
constexpr bool kNeon =
#if defined(SHADOWCUBE_HAVE_NEON)
    true;
#else
    false;
#endif
constexpr bool kWasmSimd =
#if defined(SHADOWCUBE_HAVE_WASM_SIMD)
    true;
#else
    false;
#endif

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

// Each path's kernels; a path the build has no code for stands on the
// portable ones, and is not available.
constexpr BatchKernels kPortable{DepthCodesPortable,
                                 OfferLightCodesPortable,
                                 ShadePixelsPortable,
                                 DepthTestRunPortable,
                                 IndexedToPixelsPortable,
                                 nullptr,
                                 nullptr};
#if defined(SHADOWCUBE_HAVE_SSE2)
constexpr BatchKernels kSse2Kernels{DepthCodesSse2,   OfferLightCodesSse2, ShadePixelsSse2,
                                    DepthTestRunSse2, IndexedToPixelsSse2, nullptr,
                                    nullptr};
#else
constexpr const BatchKernels& kSse2Kernels = kPortable;
#endif
// A path's kernels with the closed-form runs and the checked shading added.
[[maybe_unused]] constexpr BatchKernels WithChecked(BatchKernels K, ClosedFormRunFn ClosedFormRun,
                                                    CheckedPassFn CheckedPass) {
  K.ClosedFormRun = ClosedFormRun;
  K.CheckedPass = CheckedPass;
  return K;
}
#if defined(SHADOWCUBE_HAVE_AVX2)
constexpr BatchKernels kAvx2{DepthCodesAvx2,   OfferLightCodesAvx2, ShadePixelsAvx2,
                             DepthTestRunSse2, IndexedToPixelsSse2, nullptr,
                             nullptr};
constexpr BatchKernels kAvx2Checked = WithChecked(kAvx2, ClosedFormRunAvx2, CheckedPassAvx2);
#else
constexpr const BatchKernels& kAvx2 = kPortable;
constexpr const BatchKernels& kAvx2Checked = kPortable;
#endif
#if defined(SHADOWCUBE_HAVE_NEON)
constexpr BatchKernels kNeonKernels{DepthCodesNeon,   OfferLightCodesNeon, ShadePixelsNeon,
                                    DepthTestRunNeon, IndexedToPixelsNeon, nullptr,
                                    nullptr};
constexpr BatchKernels kNeonChecked = WithChecked(kNeonKernels, ClosedFormRunNeon, CheckedPassNeon);
#else
constexpr const BatchKernels& kNeonKernels = kPortable;
constexpr const BatchKernels& kNeonChecked = kPortable;
#endif
#if defined(SHADOWCUBE_HAVE_WASM_SIMD)
constexpr BatchKernels kWasmKernels{DepthCodesWasm,   OfferLightCodesWasm, ShadePixelsWasm,
                                    DepthTestRunWasm, IndexedToPixelsWasm, nullptr,
                                    nullptr};
constexpr BatchKernels kWasmChecked = WithChecked(kWasmKernels, ClosedFormRunWasm, CheckedPassWasm);
#else
constexpr const BatchKernels& kWasmKernels = kPortable;
constexpr const BatchKernels& kWasmChecked = kPortable;
#endif
// The portable form of every kernel: what the kernel checker holds each
// path's entries to.
constexpr BatchKernels kReference{
    DepthCodesPortable,      OfferLightCodesPortable, ShadePixelsPortable, DepthTestRunPortable,
    IndexedToPixelsPortable, ClosedFormRunPortable,   CheckedPassPortable};

template <const BatchKernels& K>
void DrawPolygonOn(const Vertex* P, int Size, const PlaneNormal& N, int CntL) {
  DrawPolygonBatched(P, Size, N, CntL, K);
}

template <const BatchKernels& K>
void FillLightPolygonOn() {
  FillPolygonLightRuns(K.OfferLightCodes);
}

struct PathEntry {
  const char* Name;
  bool Available;
  const BatchKernels* Kernels;
  PolygonDrawer DrawPolygon;
  LightPolygonFiller FillLightPolygon;
};

// One entry per RenderPath, in the order of the enum. Filled on first use,
// which is Current's initialiser at start; a function's own static rather
// than a global, so that no other file's initialiser can find it empty.
struct PathTable {
  PathEntry Of[std::size(kRenderPaths)];
  RenderPath Best, Checked;
};

template <const BatchKernels& K>
PathEntry Batched(const char* Name, bool Available) {
  return {Name, Available, &K, DrawPolygonOn<K>, FillLightPolygonOn<K>};
}

const PathTable& Paths() {
  static const PathTable Table = [] {
    const bool Avx2 = HasAvx2();
    const RenderPath Checked = Avx2        ? RenderPath::Avx2Checked
                               : kNeon     ? RenderPath::NeonChecked
                               : kWasmSimd ? RenderPath::WasmSimdChecked
                                           : RenderPath::Plain;
    return PathTable{{{"Plain", true, nullptr, DrawPolygonPlain, FillLightPolygonPlain},
                      Batched<kPortable>("Portable", true),
                      Batched<kSse2Kernels>("Sse2", kSse2),
                      Batched<kAvx2>("Avx2", Avx2),
                      Batched<kAvx2Checked>("Avx2Checked", Avx2),
                      Batched<kNeonKernels>("Neon", kNeon),
                      Batched<kNeonChecked>("NeonChecked", kNeon),
                      Batched<kWasmKernels>("WasmSimd", kWasmSimd),
                      Batched<kWasmChecked>("WasmSimdChecked", kWasmSimd)},
                     Checked != RenderPath::Plain ? Checked
                     : kSse2                      ? RenderPath::Sse2
                                                  : RenderPath::Portable,
                     Checked};
  }();
  return Table;
}

// A value of the enum, not a number cast to it.
bool Known(RenderPath P) { return static_cast<unsigned>(P) < std::size(Paths().Of); }
const PathEntry& Entry(RenderPath P) { return Paths().Of[static_cast<int>(P)]; }

RenderPath Current = BestRenderPath();

}  // namespace

bool RenderPathAvailable(RenderPath P) { return Known(P) && Entry(P).Available; }

RenderPath BestRenderPath() { return Paths().Best; }

RenderPath CheckedRenderPath() { return Paths().Checked; }

void SetRenderPath(RenderPath P) {
  if (RenderPathAvailable(P)) Current = P;
}

RenderPath CurrentRenderPath() { return Current; }

const char* RenderPathName(RenderPath P) { return Known(P) ? Entry(P).Name : "?"; }

const BatchKernels* KernelsOf(RenderPath P) {
  return RenderPathAvailable(P) ? Entry(P).Kernels : nullptr;
}

const BatchKernels& ReferenceKernels() { return kReference; }

void PolygonPassOnRenderPath() { PolygonPassWith(Entry(Current).DrawPolygon); }

void FormLBufferOnRenderPath() { FormLBufferWith(Entry(Current).FillLightPolygon); }
