// The eye-distance dimming of Intensity as a table. For a level L0 of 1..63
// and the squared distance S = Xe^2 + Ye^2 + Ze^2, Intensity's dimmed level
// is DimmedLevel(L0, S) = OkrSim(L0 * (100000 / (sqrt(S)^2 + 100000)))
// (shade/intensity.h). Every step of it is a correctly rounded operation
// that never decreases as S grows, or never increases, so the whole is a
// staircase in S that falls from L0 (S = 0) to 0. The table holds, for each
// step k = 1..L0, the least S at which the level drops below k, found by
// evaluating DimmedLevel itself; comparing S with those points then gives
// the dimmed level exactly, for every S, without the square root and the
// division.
#pragma once

inline constexpr int kDimLevels = 63;

// Thresholds[k - 1] for k = 1..L0 (L0 in 1..63): DimmedLevel(L0, S) >= k
// exactly when S < Thresholds[k - 1]. They fall as k grows. Made on first
// use and kept.
const double* DimThresholds(int L0);
