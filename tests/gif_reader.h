// Reads an animated GIF back with giflib, for the tests: every image's
// palette indices, the colour table it is shown through, its delay, and
// whether the file loops for ever; and holds it against the PNG frames of
// the same views.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct GifImage {
  int Left = 0, Top = 0, Width = 0, Height = 0;
  std::vector<std::uint8_t> Pixels;   // palette indices, row-major
  std::vector<std::uint8_t> Colours;  // the table that applies: 256 red, green, blue
  bool OwnTable = false;              // a local table, not the screen's
  int Hundredths = -1;                // the delay; -1 without a control block
};

struct DecodedGif {
  int Width = 0, Height = 0;
  std::vector<std::uint8_t> ScreenColours;  // empty without a global table
  bool LoopsForEver = false;                // a NETSCAPE2.0 extension with a count of 0
  std::vector<GifImage> Images;
};

bool ReadGif(const std::string& Path, DecodedGif& Out, std::string& Error);

// Whether G shows the views in the PNG files FramePaths, in order, each for
// DelayMs: every run of identical views one full-screen image of their
// palette indices through their palette, starting at the hundredth nearest
// to its first view's start, and the loop for ever. Empty when it does,
// else what differs first.
std::string GifDiffersFromFrames(const DecodedGif& G, const std::vector<std::string>& FramePaths,
                                 int DelayMs);
