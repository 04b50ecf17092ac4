// Views as 320x200 8-bit indexed-colour PNG files.
#pragma once

#include <cstdint>
#include <string>

#include "pc/backend.h"
#include "pc/screen_size.h"

// Writes F to Path as an OutputFile (host/output_file.h), so Path is either
// the whole new image or untouched. On failure returns false with a
// one-line message naming the path.
bool WriteFramePng(const std::string& Path, const Frame& F, std::string& Error);

// An 8-bit indexed image of any size, with 6-bit palette registers as a
// frame has them (the desktop icon is one).
struct IndexedImage {
  int Width, Height;
  const std::uint8_t* Pixels;        // Width * Height palette indices, row-major
  const std::uint8_t (*Palette)[3];  // 256 registers of 6-bit components
};
// Writes Image to Path the same way as WriteFramePng.
bool WriteIndexedPng(const std::string& Path, const IndexedImage& Image, std::string& Error);

// Reads a PNG written by WriteFramePng back into palette indices and 6-bit
// palette registers (tests and tools use this). Returns false with a
// message when the file is not such a PNG.
bool ReadFramePng(const std::string& Path, unsigned char (&Pixels)[kScreenPixels],
                  unsigned char (&Palette)[256][3], std::string& Error);
