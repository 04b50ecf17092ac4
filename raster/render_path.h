// Which code draws the pixels of the polygon pass and the cells of the light
// buffer. Plain is the straightforward per-pixel code; the others batch the
// pixels of each run and shade the visible ones together, with the same
// operations on the same operands in the same order, on one, two (SSE2) or
// four (AVX2) pixels at a time. All of them give the same bytes; tests
// compare them. The best path this machine runs is chosen at start.
#pragma once

enum class RenderPath { Plain, Portable, Sse2, Avx2 };

bool RenderPathAvailable(RenderPath P);
// Avx2 where the processor and the system support it, else Sse2 on x86-64,
// else Portable.
RenderPath BestRenderPath();
// Takes effect from the next polygon; a path that is not available is
// ignored and the current one kept.
void SetRenderPath(RenderPath P);
RenderPath CurrentRenderPath();
const char* RenderPathName(RenderPath P);
