// The conversion of a picture of 8-bit indices to 32-bit colour, written
// once for each way of storing four pixels: P::StoreFour(Out, a, b, c, d)
// writes Out[0..3]. Each instruction set's file instantiates it with its
// own P, local to that file.
#pragma once

#include <cstdint>
#include <cstring>

namespace true_colour_kernel {

template <class P>
void IndexedToPixels(const std::uint8_t* In, int n, const std::uint32_t* Lookup,
                     std::uint32_t* Out) {
  // Sixteen pixels at a time. The blank window and flat shading give long
  // stretches of one index; those cost one table read and four wide stores.
  // The rest go four at a time, so that each store is 16 bytes wide: the
  // stores, not the table reads, are what limits this loop. The table and
  // the indices are read from copies of the function's own, which no store
  // to Out can change: otherwise every store would make the compiler read
  // them again.
  std::uint32_t Table[256];
  std::memcpy(Table, Lookup, sizeof Table);
  int i = 0;
  for (; i + 16 <= n; i += 16) {
    std::uint8_t Index[16];
    std::memcpy(Index, In + i, 16);
    std::uint64_t Lo, Hi;
    std::memcpy(&Lo, Index, 8);
    std::memcpy(&Hi, Index + 8, 8);
    if (Lo == Hi && Lo == Index[0] * 0x0101010101010101u) {
      std::uint32_t Same[16];
      for (std::uint32_t& p : Same) p = Table[Index[0]];
      std::memcpy(Out + i, Same, sizeof Same);
      continue;
    }
    for (int k = 0; k < 16; k += 4)
      P::StoreFour(Out + i + k, Table[Index[k]], Table[Index[k + 1]], Table[Index[k + 2]],
                   Table[Index[k + 3]]);
  }
  for (; i < n; ++i) Out[i] = Table[In[i]];
}

}  // namespace true_colour_kernel
