#include "scene/trig.h"

#include <cmath>

namespace {

// A double-double: the value Hi + Lo with |Lo| at most half a unit of Hi.
struct DD {
  double Hi, Lo;
};

DD TwoSum(double A, double B) {
  const double S = A + B;
  const double Bv = S - A;
  return {S, (A - (S - Bv)) + (B - Bv)};
}

DD QuickTwoSum(double A, double B) {
  const double S = A + B;
  return {S, B - (S - A)};
}

// Dekker's product: without fused multiply-add, each factor is split into
// two halves of 26 bits whose products are exact.
DD TwoProd(double A, double B) {
  constexpr double kSplitter = 134217729.0;  // 2^27 + 1
  const double Ta = kSplitter * A, Tb = kSplitter * B;
  const double Ah = Ta - (Ta - A), Al = A - Ah;
  const double Bh = Tb - (Tb - B), Bl = B - Bh;
  const double P = A * B;
  return {P, ((Ah * Bh - P) + Ah * Bl + Al * Bh) + Al * Bl};
}

DD Add(DD A, DD B) {
  DD S = TwoSum(A.Hi, B.Hi);
  const DD T = TwoSum(A.Lo, B.Lo);
  S = QuickTwoSum(S.Hi, S.Lo + T.Hi);
  return QuickTwoSum(S.Hi, S.Lo + T.Lo);
}

DD Mul(DD A, DD B) {
  DD P = TwoProd(A.Hi, B.Hi);
  return QuickTwoSum(P.Hi, P.Lo + (A.Hi * B.Lo + A.Lo * B.Hi));
}

DD Neg(DD A) { return {-A.Hi, -A.Lo}; }

// pi/2 in four pieces; the first three have at most 33 significant bits, so
// their products with a quadrant count below 2^20 are exact. The sum is
// pi/2 to within 2^-160.
constexpr double kPio2[4] = {0x1.921fb544p+0, 0x1.0b4611a6p-34, 0x1.3198a2ep-69,
                             0x1.b839a252049c1p-104};
constexpr double kTwoOverPi = 0x1.45f306dc9c883p-1;

// Taylor coefficients, (-1)^j / (2j+1)! and (-1)^j / (2j)!, as double-doubles.
// On |r| <= pi/4 the first omitted term is below 2^-110 of the result.
constexpr DD kSinCoef[15] = {
    {0x1.0000000000000p+0, 0x0.0p+0},                   // +1/1!
    {-0x1.5555555555555p-3, -0x1.5555555555555p-57},    // -1/3!
    {0x1.1111111111111p-7, 0x1.1111111111111p-63},      // +1/5!
    {-0x1.a01a01a01a01ap-13, -0x1.a01a01a01a01ap-73},   // -1/7!
    {0x1.71de3a556c734p-19, -0x1.c154f8ddc6c00p-73},    // +1/9!
    {-0x1.ae64567f544e4p-26, 0x1.c062e06d1f209p-80},    // -1/11!
    {0x1.6124613a86d09p-33, 0x1.f28e0cc748ebep-87},     // +1/13!
    {-0x1.ae7f3e733b81fp-41, -0x1.1d8656b0ee8cbp-97},   // -1/15!
    {0x1.952c77030ad4ap-49, 0x1.ac981465ddc6cp-103},    // +1/17!
    {-0x1.2f49b46814157p-57, -0x1.2650f61dbdcb4p-112},  // -1/19!
    {0x1.71b8ef6dcf572p-66, -0x1.d043ae40c4647p-120},   // +1/21!
    {-0x1.761b41316381ap-75, 0x1.3423c7d91404fp-130},   // -1/23!
    {0x1.3f3ccdd165fa9p-84, -0x1.58ddadf344487p-139},   // +1/25!
    {-0x1.d1ab1c2dccea3p-94, -0x1.054d0c78aea14p-149},  // -1/27!
    {0x1.259f98b4358adp-103, 0x1.eaf8c39dd9bc5p-157},   // +1/29!
};
constexpr DD kCosCoef[16] = {
    {0x1.0000000000000p+0, 0x0.0p+0},                    // +1/0!
    {-0x1.0000000000000p-1, 0x0.0p+0},                   // -1/2!
    {0x1.5555555555555p-5, 0x1.5555555555555p-59},       // +1/4!
    {-0x1.6c16c16c16c17p-10, 0x1.f49f49f49f49fp-65},     // -1/6!
    {0x1.a01a01a01a01ap-16, 0x1.a01a01a01a01ap-76},      // +1/8!
    {-0x1.27e4fb7789f5cp-22, -0x1.cbbc05b4fa99ap-76},    // -1/10!
    {0x1.1eed8eff8d898p-29, -0x1.2aec959e14c06p-83},     // +1/12!
    {-0x1.93974a8c07c9dp-37, -0x1.05d6f8a2efd1fp-92},    // -1/14!
    {0x1.ae7f3e733b81fp-45, 0x1.1d8656b0ee8cbp-101},     // +1/16!
    {-0x1.6827863b97d97p-53, -0x1.eec01221a8b0bp-107},   // -1/18!
    {0x1.e542ba4020225p-62, 0x1.ea72b4afe3c2fp-120},     // +1/20!
    {-0x1.0ce396db7f853p-70, 0x1.aebcdbd20331cp-124},    // -1/22!
    {0x1.f2cf01972f578p-80, -0x1.9ada5fcc1ab14p-135},    // +1/24!
    {-0x1.88e85fc6a4e5ap-89, 0x1.71c37ebd16540p-143},    // -1/26!
    {0x1.0a18a2635085dp-98, 0x1.b9e2e28e1aa54p-153},     // +1/28!
    {-0x1.3932c5047d60ep-108, -0x1.832b7b530a627p-162},  // -1/30!
};

template <int N>
DD Horner(const DD (&Coef)[N], DD Z) {
  DD P = Coef[N - 1];
  for (int j = N - 2; j >= 0; --j) P = Add(Mul(P, Z), Coef[j]);
  return P;
}

// X = Quadrant * pi/2 + R, |R| <= pi/4 (a hair more where X * 2/pi rounds).
struct Reduced {
  int Quadrant;  // 0..3
  DD R;
};

Reduced Reduce(double X) {
  const double K = std::nearbyint(X * kTwoOverPi);
  DD R{X, 0.0};
  R = Add(R, {-K * kPio2[0], 0.0});
  R = Add(R, {-K * kPio2[1], 0.0});
  R = Add(R, {-K * kPio2[2], 0.0});
  R = Add(R, Neg(TwoProd(K, kPio2[3])));
  // K is whole and below 2^20 in magnitude; & 3 gives its quadrant for
  // negative counts too.
  const auto Quadrant = static_cast<int>(static_cast<long long>(K) & 3);
  return {Quadrant, R};
}

DD SinOf(DD R) { return Mul(R, Horner(kSinCoef, Mul(R, R))); }
DD CosOf(DD R) { return Horner(kCosCoef, Mul(R, R)); }

}  // namespace

double ExactSin(double X) {
  if (X == 0) return X;  // keeps the sign of zero
  const Reduced A = Reduce(X);
  switch (A.Quadrant) {
    case 0: return SinOf(A.R).Hi;
    case 1: return CosOf(A.R).Hi;
    case 2: return -SinOf(A.R).Hi;
    default: return -CosOf(A.R).Hi;
  }
}

double ExactCos(double X) {
  const Reduced A = Reduce(X);
  switch (A.Quadrant) {
    case 0: return CosOf(A.R).Hi;
    case 1: return -SinOf(A.R).Hi;
    case 2: return -CosOf(A.R).Hi;
    default: return SinOf(A.R).Hi;
  }
}

double Sin(double X) { return std::fabs(X) <= kExactTrigLimit ? ExactSin(X) : std::sin(X); }
double Cos(double X) { return std::fabs(X) <= kExactTrigLimit ? ExactCos(X) : std::cos(X); }
