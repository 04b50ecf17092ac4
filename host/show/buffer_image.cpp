#include "host/show/buffer_image.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/show/area_spans.h"

CodeRange WrittenRange(const std::uint16_t* Cells, int Count) {
  CodeRange R{0xFFFF, 0};
  for (int i = 0; i < Count; ++i) {
    const std::uint16_t c = Cells[i];
    if (c == 0) continue;
    R.Far = std::min(R.Far, c);
    R.Near = std::max(R.Near, c);
  }
  return R.Near == 0 ? CodeRange{} : R;
}

std::uint8_t GreyOf(std::uint16_t Code, CodeRange R) {
  if (Code == 0 || R.Empty()) return 0;
  if (R.Near == R.Far) return 255;
  const int c = std::clamp<int>(Code, R.Far, R.Near);
  const int Band = R.Near - R.Far;
  const int Rise = (c - R.Far) * (255 - kFarGrey);  // at most 65534 * 215: fits in 32 bits
  return static_cast<std::uint8_t>(kFarGrey + (2 * Rise + Band) / (2 * Band));
}

void DepthPicture(const std::uint16_t* Depth, CodeRange R, std::uint8_t (&Out)[kScreenPixels]) {
  for (int i = 0; i < kScreenPixels; ++i) Out[i] = GreyOf(Depth[i], R);
}

int LightSquareWidth(PixelAspect Aspect) {
  return Aspect == PixelAspect::Vga ? kScreenHeight * 6 / 5 : kScreenHeight;
}

void LightPicture(const std::uint16_t* Light, int Size, CodeRange R, PixelAspect Aspect,
                  std::uint8_t (&Out)[kScreenPixels]) {
  std::memset(Out, 0, sizeof Out);
  const int Width = LightSquareWidth(Aspect), Left = (kScreenWidth - Width) / 2;
  const int Cells = Size * Size;
  std::vector<std::uint8_t> Grey(static_cast<std::size_t>(Cells));
  for (int i = 0; i < Cells; ++i) Grey[static_cast<std::size_t>(i)] = GreyOf(Light[i], R);
  const std::vector<Span> Across = Spans(Size, Width), Down = Spans(Size, kScreenHeight);
  // Each output pixel weighs Size x Size units in all.
  const int Half = Cells / 2;
  for (int y = 0; y < kScreenHeight; ++y) {
    const Span& Sy = Down[static_cast<std::size_t>(y)];
    for (int x = 0; x < Width; ++x) {
      const Span& Sx = Across[static_cast<std::size_t>(x)];
      int Sum = 0;
      for (std::size_t j = 0; j < Sy.Weight.size(); ++j) {
        const std::uint8_t* Row = Grey.data() + (Sy.First + static_cast<int>(j)) * Size + Sx.First;
        for (std::size_t i = 0; i < Sx.Weight.size(); ++i)
          Sum += Sy.Weight[j] * Sx.Weight[i] * Row[i];
      }
      Out[y * kScreenWidth + Left + x] = static_cast<std::uint8_t>((Sum + Half) / Cells);
    }
  }
}
