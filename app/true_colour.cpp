#include "app/true_colour.h"

#include "fastpath/batch_kernels.h"
#include "fastpath/render_path.h"

void IndexedToPixels(const std::uint8_t* In, int n, const std::uint32_t (&Lookup)[256],
                     std::uint32_t* Out) {
  // The plain path has no kernels of its own: it converts as the portable one.
  const BatchKernels* K = KernelsOf(CurrentRenderPath());
  (K ? *K : ReferenceKernels()).IndexedToPixels(In, n, Lookup, Out);
}
