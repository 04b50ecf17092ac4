// Sine and cosine rounded correctly to the nearest double.
//
// The native build takes sin and cos from glibc, which rounds them correctly
// at every angle the program reaches; the C library of the WebAssembly build
// (musl) is off by one unit in the last place at some of them (cos of
// 140 degrees), and one such bit is enough to move a pixel. The web build
// routes sin and cos through these, so that both builds see the same values.
// They work in double-double arithmetic, without fused multiply-add.
#pragma once

// The functions are exact for |X| up to this bound; beyond it (and for NaN
// and infinities) the caller must use the C library's own.
inline constexpr double kExactTrigLimit = 1.0e6;

double ExactSin(double X);
double ExactCos(double X);
