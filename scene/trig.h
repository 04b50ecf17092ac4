// Sine and cosine rounded correctly to the nearest double, so that every
// build computes the same view matrices whatever C library it links: glibc
// and musl (the WebAssembly build's) each miss the correctly rounded value
// by one unit in the last place at a few of the angles the keys reach, and
// one such bit can move a pixel. Double-double arithmetic, without fused
// multiply-add.
#pragma once

// The functions are exact for |X| up to this bound; beyond it (and for NaN
// and infinities) the caller must use the C library's own.
inline constexpr double kExactTrigLimit = 1.0e6;

double ExactSin(double X);
double ExactCos(double X);

// What the renderer calls: exact within the bound, the C library beyond it.
double Sin(double X);
double Cos(double X);
