// Which code draws the pixels of the polygon pass and the cells of the light
// buffer. Plain is the straightforward per-pixel code; Portable, Sse2, Avx2,
// Neon and WasmSimd batch the pixels of each run and shade the visible ones
// together, with the same operations on the same operands in the same
// order, on one, two or four pixels at a time. The checked paths
// (Avx2Checked, NeonChecked, WasmSimdChecked) take the values of a run of
// one colour in closed form, settle each pixel's decisions in single
// precision under a proven error bound and hand the few they cannot settle
// to the per-pixel code (fastpath/README.md). All of them give the same
// bytes; tests compare them. The best path this machine runs is chosen at
// start.
#pragma once

enum class RenderPath {
  Plain,
  Portable,
  Sse2,
  Avx2,
  Avx2Checked,
  Neon,
  NeonChecked,
  WasmSimd,
  WasmSimdChecked
};
// Every path, and the batched ones (all but Plain), in the order of the
// enum: what the tests and benchmarks go through.
inline constexpr RenderPath kRenderPaths[] = {
    RenderPath::Plain,       RenderPath::Portable,    RenderPath::Sse2,
    RenderPath::Avx2,        RenderPath::Avx2Checked, RenderPath::Neon,
    RenderPath::NeonChecked, RenderPath::WasmSimd,    RenderPath::WasmSimdChecked};
inline constexpr RenderPath kBatchedPaths[] = {RenderPath::Portable, RenderPath::Sse2,
                                               RenderPath::Avx2,     RenderPath::Avx2Checked,
                                               RenderPath::Neon,     RenderPath::NeonChecked,
                                               RenderPath::WasmSimd, RenderPath::WasmSimdChecked};

struct BatchKernels;  // fastpath/batch_kernels.h

bool RenderPathAvailable(RenderPath P);
// Avx2Checked where the processor and the system support AVX2, else Sse2 on
// x86-64; NeonChecked on 64-bit ARM; WasmSimdChecked in the WebAssembly
// module built for SIMD; else Portable.
RenderPath BestRenderPath();
// The checked path this machine runs, or Plain where it runs none.
RenderPath CheckedRenderPath();
// Takes effect from the next pass; a path that is not available is ignored
// and the current one kept.
void SetRenderPath(RenderPath P);
RenderPath CurrentRenderPath();
const char* RenderPathName(RenderPath P);
// The kernels a batched path runs: nullptr for Plain and for a path this
// machine does not run.
const BatchKernels* KernelsOf(RenderPath P);
// The portable form of every kernel, closed-form runs and checked shading
// included: the reference that each path's kernels are checked against
// (check/kernel_check.h).
const BatchKernels& ReferenceKernels();

// The polygon pass on the current path: PolygonPass itself on Plain.
void PolygonPassOnRenderPath();
// The light pass on the current path: FormLBuffer itself on Plain.
void FormLBufferOnRenderPath();
