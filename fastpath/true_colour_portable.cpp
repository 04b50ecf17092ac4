// The 32-bit colour conversion in plain C++.
#include <cstdint>
#include <cstring>

#include "fastpath/batch_kernels.h"
#include "fastpath/true_colour_kernel.h"

namespace {

struct Words {
  static void StoreFour(std::uint32_t* Out, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        std::uint32_t d) {
    const std::uint32_t Four[4] = {a, b, c, d};
    std::memcpy(Out, Four, sizeof Four);
  }
};

}  // namespace

void IndexedToPixelsPortable(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                             std::uint32_t* Out) {
  true_colour_kernel::IndexedToPixels<Words>(In, n, Lookup, Out);
}
