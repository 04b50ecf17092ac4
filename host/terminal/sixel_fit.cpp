#include <algorithm>

#include "host/terminal/sixel_picture.h"
#include "pc/screen_size.h"

SixelFit FitSixel(int Cols, int Rows, int PixelWidth, int PixelHeight, bool SquarePixels) {
  if (Cols <= 0 || Rows <= 1 || PixelWidth <= 0 || PixelHeight <= 0) return {0, 0, 0, 0, 0};
  const int CellW = PixelWidth / Cols, CellH = PixelHeight / Rows;
  if (CellW <= 0 || CellH <= 0) return {0, 0, 0, 0, 0};
  const int RoomW = Cols * CellW, RoomH = (Rows - 1) * CellH;
  const int Tall = SquarePixels ? kScreenHeight : kScreenWidth * 3 / 4;
  const int Scale = std::min({RoomW / kScreenWidth, RoomH / Tall, kMostSixelScale});
  if (Scale <= 0) return {0, 0, 0, 0, 0};
  const int W = kScreenWidth * Scale, H = Tall * Scale;
  return {Scale, W, H, (RoomW - W) / 2 / CellW, (RoomH - H) / 2 / CellH};
}

void ScaleIndices(const Frame& F, const SixelFit& Fit, std::vector<std::uint8_t>& Out) {
  Out.resize(static_cast<std::size_t>(Fit.Width) * static_cast<std::size_t>(Fit.Height));
  std::uint8_t* To = Out.data();
  for (int y = 0; y < Fit.Height; ++y) {
    const std::uint8_t* Row = F.Pixels + (y * kScreenHeight / Fit.Height) * kScreenWidth;
    // Each row writes 320 * Scale bytes, so Fit.Width must be exactly that.
    for (int x = 0; x < kScreenWidth; ++x) To = std::fill_n(To, Fit.Scale, Row[x]);
  }
}
