// The depth tests of a run one pixel at a time in plain C++.
#include <cstdint>

#include "fastpath/batch_kernels.h"

int DepthTestRunPortable(std::uint16_t* Z, int n, const std::uint16_t* Code,
                         const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                         std::uint16_t* CellsBefore, int* NeighbourDecided) {
  int Count = 0;
  for (int i = 0; i < n; ++i) {
    const std::uint16_t Stored = Z[i];
    CellsBefore[i] = Stored;
    const bool Nearer = Stored < Code[i];
    if (Nearer)
      Z[i] = Code[i];  // WriteZBuffer
    else if (Stored < HiddenAt[i])
      NeighbourDecided[Count++] = i;
    Visible[i] = Nearer ? 1 : 0;
  }
  return Count;
}
