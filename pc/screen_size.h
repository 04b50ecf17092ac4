// The picture of mode 13h: 320 by 200 pixels, one byte each, row-major.
// Every buffer the size of the screen (video memory, the depth buffer, a
// back end's copy of a frame) takes its size from here.
#pragma once

inline constexpr int kScreenWidth = 320;
inline constexpr int kScreenHeight = 200;
inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;  // 64000

inline constexpr int kScreenLastColumn = kScreenWidth - 1;  // 319
inline constexpr int kScreenLastRow = kScreenHeight - 1;    // 199
// The pixel on which the screen projection is centred: (160, 100).
inline constexpr int kScreenCentreX = kScreenWidth / 2;
inline constexpr int kScreenCentreY = kScreenHeight / 2;
