// Sine and cosine rounded correctly to the nearest double.
//
// The native build takes sin and cos from glibc; the WebAssembly build's C
// library (musl) differs from it by one unit in the last place at 6 of the
// 121 angles the keys can reach (cos of 140 degrees, for one), and one such
// bit can move a pixel. The web build routes sin and cos through these,
// which agree with glibc at all of those angles but two, where glibc itself
// is one unit off: sin of the 10 degrees reached by Left*9,Right*11 and cos
// of the hair above 90 degrees reached by Left*20,Right*14.
// They work in double-double arithmetic, without fused multiply-add.
#pragma once

// The functions are exact for |X| up to this bound; beyond it (and for NaN
// and infinities) the caller must use the C library's own.
inline constexpr double kExactTrigLimit = 1.0e6;

double ExactSin(double X);
double ExactCos(double X);
