#include "fastpath/run_values.h"

#include <cmath>

namespace {

// Half an ulp of x is at most 2^-53 |x| (and 2^-1075 below the normal
// numbers).
constexpr double kHalfUlp = 0x1p-53, kTiny = 0x1p-1000;

}  // namespace

bool ClosedFormOf(double H, double DH, double Xst, double DX, double Row, int Offset, int Count,
                  ClosedFormRun& Out) {
  const double H1 = H + (Count - 1) * DH, X1 = Xst + (Count - 1) * DX;
  const double H0a = std::fabs(H), H1a = std::fabs(H1), X0a = std::fabs(Xst), X1a = std::fabs(X1);
  if (!(H0a < 0x1p40 && H1a < 0x1p40 && X0a < 0x1p40 && X1a < 0x1p40)) return false;  // or NaN
  const double MH = H0a > H1a ? H0a : H1a, MX = X0a > X1a ? X0a : X1a;
  // The k-th sum strays from H + k DH by at most k half ulps of the
  // largest sum, the closed form by the half ulps of its product and its
  // sum (|k DH| <= 2 MH); 1% covers the sums' own stray from MH.
  const double HRoom = ((Count + 3) * MH * kHalfUlp + kTiny) * 1.01;
  const double XRoom = ((Count + 3) * MX * kHalfUlp + kTiny) * 1.01;
  // H + 2000, summed or closed form, rounds once more.
  const double TRoom = HRoom + ((MH + 2000) * 2 * kHalfUlp + kTiny) * 1.01;
  Out = {H, DH, Xst, DX, Row, Offset, Count, HRoom, TRoom, XRoom, H1, X1};
  return true;
}
