// Our stand-in for the PC's video BIOS and the VGA frame buffer of mode 13h:
// a 320x200 image of palette indices and 256 palette registers of 6-bit
// red, green and blue. The renderer writes here; a back end shows it.
#pragma once

#include <cstdint>

#include "pc/screen_size.h"

inline constexpr int kModeGraphics = 0x13;  // 320x200, 256 colours
inline constexpr int kModeText = 0x03;      // 80-column colour text
inline constexpr std::uint16_t kVideoSegment = 0xA000;

extern std::uint8_t FrameBuffer[kScreenPixels];
extern std::uint8_t PaletteRegisters[256][3];  // 6-bit red, green, blue
extern int VideoMode;

// Mode 13h clears the frame buffer to index 0.
void SetVideoMode(int Mode);
// Sets register n to 6-bit components (higher bits are dropped).
void SetPaletteRegister(int n, int Red, int Green, int Blue);
// Scrolls the rectangle of 8x8 character cells rows Top..Bottom, columns
// Left..Right (inclusive) up by Lines text lines, filling with Fill; 0 lines,
// or as many as the rectangle is tall, blanks all of it.
void ScrollWindowUp(int Lines, int Fill, int Top, int Left, int Bottom, int Right);
// One byte of video memory. Only segment A000h holds the frame buffer, and
// offsets past its kScreenPixels visible bytes are not shown, so both are ignored.
void pokeb(std::uint16_t Segment, std::uint16_t Offset, std::uint8_t Value);

// The 8-bit value a 6-bit palette component is shown as.
inline std::uint8_t Expand6(std::uint8_t v) {
  return static_cast<std::uint8_t>((v << 2) | (v >> 4));
}

void ResetVga();
