/*
 * Maps a render path to its three exact kernels; both AVX2 paths share one set, and paths not
 * compiled in get the portable ones.
 */
#include "fastpath/pixel_batch.h"

ExactKernels ExactKernelsFor(RenderPath Path) {
  switch (Path) {
#if defined(SHADOWCUBE_HAVE_AVX2)
    case RenderPath::Avx2:
    case RenderPath::Avx2Checked: return {DepthCodesAvx2, OfferLightCodesAvx2, ShadePixelsAvx2};
#endif
#if defined(SHADOWCUBE_HAVE_SSE2)
    case RenderPath::Sse2: return {DepthCodesSse2, OfferLightCodesSse2, ShadePixelsSse2};
#endif
    default: return {DepthCodesPortable, OfferLightCodesPortable, ShadePixelsPortable};
  }
}
