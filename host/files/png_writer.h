// The program's PNG files: views as 320x200 8-bit indexed colour, and
// greyscale images (the depth and light buffers, 8 or 16 bits a sample).
// Every file is written whole or not at all.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/files/output_file.h"

#include "pc/backend.h"
#include "pc/screen_size.h"

// Writes F to Path as an OutputFile (output_file.h), so Path is either
// the whole new image or untouched. Links are followed as Links says: a
// frame takes its own name, never a link's. On failure returns false with
// a one-line message naming the path.
bool WriteFramePng(const std::string& Path, const Frame& F, std::string& Error,
                   LinkRule Links = LinkRule::Never);

// An 8-bit indexed image of any size, with 6-bit palette registers as a
// frame has them (the desktop icon is one).
struct IndexedImage {
  int Width, Height;
  const std::uint8_t* Pixels;        // Width * Height palette indices, row-major
  const std::uint8_t (*Palette)[3];  // 256 registers of 6-bit components
};
// Writes Image to Path the same way as WriteFramePng.
bool WriteIndexedPng(const std::string& Path, const IndexedImage& Image, std::string& Error,
                     LinkRule Links = LinkRule::Never);

// Width x Height samples, row-major: 16-bit when Samples16 is set, else
// 8-bit from Samples8. Description, when not empty, goes into the file as
// its text of that name.
struct GreyImage {
  int Width = 0, Height = 0;
  const std::uint16_t* Samples16 = nullptr;
  const std::uint8_t* Samples8 = nullptr;
  const char* Description = "";
};

// Writes a greyscale PNG as an OutputFile, as WriteFramePng writes a view.
bool WriteGreyPng(const std::string& Path, const GreyImage& Image, std::string& Error,
                  LinkRule Links = LinkRule::Never);

// Reads an 8- or 16-bit greyscale PNG (up to 1024x1024) into its samples,
// as numbers (0..255 or 0..65535). Returns false with a message otherwise.
bool ReadGreyPng(const std::string& Path, int& Width, int& Height, int& Depth,
                 std::vector<std::uint16_t>& Samples, std::string& Error);

// Reads a PNG written by WriteFramePng back into palette indices and 6-bit
// palette registers (tests and tools use this). Returns false with a
// message when the file is not such a PNG.
bool ReadFramePng(const std::string& Path, unsigned char (&Pixels)[kScreenPixels],
                  unsigned char (&Palette)[256][3], std::string& Error);
