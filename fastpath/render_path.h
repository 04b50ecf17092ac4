// Which code draws the pixels of the polygon pass and the cells of the light
// buffer. Plain is the straightforward per-pixel code; Portable, Sse2 and
// Avx2 batch the pixels of each run and shade the visible ones together,
// with the same operations on the same operands in the same order, on one,
// two or four pixels at a time. Avx2Checked takes the values of a run of
// one colour in closed form, settles each pixel's decisions in single
// precision under a proven error bound and hands the few it cannot settle
// to the per-pixel code (fastpath/README.md). All of them give the same
// bytes; tests compare them. The best path this machine runs is chosen at
// start.
#pragma once

enum class RenderPath { Plain, Portable, Sse2, Avx2, Avx2Checked };

struct BatchKernels;  // fastpath/batch_kernels.h

bool RenderPathAvailable(RenderPath P);
// Avx2Checked where the processor and the system support AVX2, else Sse2 on
// x86-64, else Portable.
RenderPath BestRenderPath();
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
