// The light buffer's fast path: the runs of a polygon filled four at a
// time. Each cell keeps the largest code offered, and a maximum does not
// depend on the order of the offers, so runs may be interleaved freely; the
// codes along each run are still stepped by repeated addition, in order.
#pragma once

#include "fastpath/batch_kernels.h"

// Fills the polygon whose edge table FormTR has just built into LBuffer,
// each run's cells by Offer.
void FillPolygonLightRuns(OfferLightCodesFn Offer);
