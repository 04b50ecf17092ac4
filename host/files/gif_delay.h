// How long each view lasts in a GIF (--gif-delay, and F9's recordings), in
// milliseconds: GIF viewers treat delays below two hundredths as "as fast
// as you like".
#pragma once

inline constexpr int kGifDelayMinMs = 20;
inline constexpr int kGifDelayMaxMs = 10000;
inline constexpr int kGifDelayDefaultMs = 100;
