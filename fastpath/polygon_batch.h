// The batched polygon drawer: the runs of a polygon set up, their values
// summed or in closed form, their depth tests and writes in drawing order,
// the visible pixels collected in batches, then shaded together, exactly or
// checked. DrawPolygonPlain (raster/polygon_pass.cpp) does the same work
// pixel by pixel; both give the same frame and depth buffer.
#pragma once

#include "fastpath/batch_kernels.h"
#include "fastpath/pixel_batch.h"
#include "raster/polygon_pass.h"
#include "scene/records.h"

// The polygon's part of the batch shading's inputs, with the globals it
// reads: everything but the per-batch colour.
void PrepareShadeInputs(ShadeInputs& S, const Vertex* P, int Size, const PlaneNormal& N, int CntL);

// Fills the polygon whose edge table FormTR has just built, with eye-space
// corners P[0..Size-1], plane N and source index CntL, with the kernels K.
void DrawPolygonBatched(const Vertex* P, int Size, const PlaneNormal& N, int CntL,
                        const BatchKernels& K);
