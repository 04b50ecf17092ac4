#include "fastpath/dim_table.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "shade/intensity.h"

namespace {

double Table[kDimLevels + 1][kDimLevels];
bool Made[kDimLevels + 1];

// Doubles >= 0 are ordered as their bit patterns.
std::uint64_t Bits(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}
double FromBits(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// The least S >= 0 with DimmedLevel(L0, S) < k.
double Threshold(int L0, int k) {
  // Near where L0 * 100000 / (S + 100000) crosses k - 0.5; then widened
  // until it brackets the step and halved down to adjacent doubles.
  const double Guess = 100000 * (L0 / (k - 0.5) - 1);
  double Lo = Guess * (1 - 1e-12), Hi = Guess * (1 + 1e-12);
  while (Lo > 0 && DimmedLevel(L0, Lo) < k) Lo = Lo * 0.5;
  if (!(Lo > 0)) Lo = 0;
  while (DimmedLevel(L0, Hi) >= k) Hi = Hi * 2;
  std::uint64_t a = Bits(Lo), b = Bits(Hi);  // DimmedLevel(a) >= k > DimmedLevel(b)
  while (b - a > 1) {
    const std::uint64_t m = a + (b - a) / 2;
    if (DimmedLevel(L0, FromBits(m)) >= k)
      a = m;
    else
      b = m;
  }
  return FromBits(b);
}

}  // namespace

const double* DimThresholds(int L0) {
  if (!Made[L0]) {
    for (int k = 1; k <= L0; ++k) Table[L0][k - 1] = Threshold(L0, k);
    Made[L0] = true;
  }
  return Table[L0];
}
