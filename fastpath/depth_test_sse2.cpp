// The depth tests of a run eight pixels at a time with SSE2, the x86-64
// baseline.
#include <emmintrin.h>

#include <cstdint>

#include "fastpath/batch_kernels.h"

int DepthTestRunSse2(std::uint16_t* Z, int n, const std::uint16_t* Code,
                     const std::uint16_t* HiddenAt, std::uint8_t* Visible,
                     std::uint16_t* CellsBefore, int* NeighbourDecided) {
  int Count = 0, i = 0;
  const __m128i Sign = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= n; i += 8) {
    const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Z + i));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Code + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(HiddenAt + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(CellsBefore + i), Old);
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_cmplt_epi16(s, _mm_xor_si128(t, Sign));
    const __m128i Nearer = _mm_cmplt_epi16(s, _mm_xor_si128(u, Sign));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Z + i),
                     _mm_or_si128(_mm_and_si128(Nearer, u), _mm_andnot_si128(Nearer, Old)));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Visible + i), _mm_packus_epi16(Drawn, Drawn));
    // One bit of each 16-bit lane's pair: the lanes in between.
    for (int Mask = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near)) & 0x5555; Mask != 0;
         Mask &= Mask - 1)
      NeighbourDecided[Count++] = i + __builtin_ctz(static_cast<unsigned>(Mask)) / 2;
  }
  // The last few pixels one at a time.
  const int Rest = DepthTestRunPortable(Z + i, n - i, Code + i, HiddenAt + i, Visible + i,
                                        CellsBefore + i, NeighbourDecided + Count);
  for (int k = Count; k < Count + Rest; ++k) NeighbourDecided[k] += i;
  return Count + Rest;
}
