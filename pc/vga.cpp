/*
 * Holds the picture, palette and mode in globals that the functions below change in place.
 * Register numbers, cells and offsets out of range are ignored or clamped, without an error.
 */
#include "pc/vga.h"

#include <algorithm>
#include <cstring>

std::uint8_t FrameBuffer[kScreenPixels];
std::uint8_t PaletteRegisters[256][3];
int VideoMode = kModeText;

void SetVideoMode(int Mode) {
  VideoMode = Mode;
  // Other modes leave the old pixels standing, and the palette survives every mode change here.
  if (Mode == kModeGraphics) std::memset(FrameBuffer, 0, sizeof FrameBuffer);
}

void SetPaletteRegister(int n, int Red, int Green, int Blue) {
  if (n < 0 || n > 255) return;
  // The mask wraps rather than saturates: 64 becomes 0, not 63.
  PaletteRegisters[n][0] = static_cast<std::uint8_t>(Red & 63);
  PaletteRegisters[n][1] = static_cast<std::uint8_t>(Green & 63);
  PaletteRegisters[n][2] = static_cast<std::uint8_t>(Blue & 63);
}

void ScrollWindowUp(int Lines, int Fill, int Top, int Left, int Bottom, int Right) {
  constexpr int kCell = 8, kCols = kScreenWidth / kCell, kRows = kScreenHeight / kCell;
  Top = std::max(Top, 0);
  Left = std::max(Left, 0);
  Bottom = std::min(Bottom, kRows - 1);
  Right = std::min(Right, kCols - 1);
  if (Top > Bottom || Left > Right) return;
  const int Height = Bottom - Top + 1;
  // With Lines equal to Height, no row below has a source inside the window, so all of it is
  // filled.
  if (Lines <= 0 || Lines > Height) Lines = Height;
  const int x0 = Left * kCell, width = (Right - Left + 1) * kCell;
  const int y0 = Top * kCell, y1 = (Bottom + 1) * kCell, shift = Lines * kCell;
  const auto fill = static_cast<std::uint8_t>(Fill);
  for (int y = y0; y < y1; ++y) {
    std::uint8_t* row = FrameBuffer + y * kScreenWidth + x0;
    if (y + shift < y1)
      std::memcpy(row, FrameBuffer + (y + shift) * kScreenWidth + x0,
                  static_cast<std::size_t>(width));
    else
      std::memset(row, fill, static_cast<std::size_t>(width));
  }
}

void pokeb(std::uint16_t Segment, std::uint16_t Offset, std::uint8_t Value) {
  if (Segment == kVideoSegment && Offset < kScreenPixels) FrameBuffer[Offset] = Value;
}

void ResetVga() {
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  std::memset(PaletteRegisters, 0, sizeof PaletteRegisters);
  VideoMode = kModeText;
}
