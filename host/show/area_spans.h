// Area-weighted scaling along one axis: which source pixels an output
// pixel covers, and how much of each. Used to shrink a picture so that each
// output pixel is the average of what it covers.
#pragma once

#include <algorithm>
#include <vector>

// One output coordinate along an axis and the source pixels it covers:
// source pixel First + i carries Weight[i]. The output step is measured in
// units of 1/Out source pixel, so a whole output pixel weighs Source units.
struct Span {
  int First = 0;
  std::vector<int> Weight;
};

inline std::vector<Span> Spans(int Source, int Out) {
  std::vector<Span> S(static_cast<std::size_t>(Out));
  for (int o = 0; o < Out; ++o) {
    const int Lo = o * Source, Hi = (o + 1) * Source;  // in units of 1/Out pixel
    Span& Sp = S[static_cast<std::size_t>(o)];
    Sp.First = Lo / Out;
    for (int i = Sp.First; i * Out < Hi; ++i)
      Sp.Weight.push_back(std::min(Hi, (i + 1) * Out) - std::max(Lo, i * Out));
  }
  return S;
}
