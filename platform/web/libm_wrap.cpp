// The web build links with --wrap=sin and --wrap=cos (see CMakeLists.txt):
// every call of sin or cos in the program, std::sin included, lands here and
// gets the correctly rounded value (see exact_trig.h for how that compares
// with the native build's glibc).
#include <cmath>

#include "platform/web/exact_trig.h"

extern "C" {
double __real_sin(double X);
double __real_cos(double X);

double __wrap_sin(double X) { return std::fabs(X) <= kExactTrigLimit ? ExactSin(X) : __real_sin(X); }
double __wrap_cos(double X) { return std::fabs(X) <= kExactTrigLimit ? ExactCos(X) : __real_cos(X); }
}
