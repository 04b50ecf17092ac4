// Pi and angles in radians: the keys' steps and the starting view are whole
// degrees, taken as Degrees gives them.
#pragma once

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kFullTurn = 2 * kPi;

// D degrees in radians, D * (pi / 180): the doubles the program has always
// used, 10 degrees 0.17453292519943295 among them.
constexpr double Degrees(int D) { return D * (kPi / 180); }

static_assert(kFullTurn == 6.283185307179586);
static_assert(Degrees(10) == 0.17453292519943295 && Degrees(350) == 6.1086523819801535);
static_assert(Degrees(30) == 0.5235987755982988 && Degrees(60) == 1.0471975511965976);
