// The command line.
#pragma once

#include <string>
#include <vector>

#include "host/files/gif_delay.h"
#include "host/show/backend_settings.h"
#include "host/text/keylist.h"

enum class BackendChoice { Auto, Headless, Window, Terminal };

struct Options {
  BackendChoice Backend = BackendChoice::Auto;
  std::vector<KeyItem> Keys;
  std::string FramesDir;
  std::string BuffersDir;
  std::string BufferImagesDir;
  std::string ScreenshotFile;
  std::string GifFile;
  std::string StepsDir;
  bool Inspect = false;  // --inspect X,Y
  int InspectX = 0, InspectY = 0;
  bool InspectJson = false;
  int GifDelayMs = kGifDelayDefaultMs;  // of one view, in the GIF (and F9's, when given)
  bool GifDelayGiven = false;           // else F9 records in real time
  bool Distinct = false;                // one view of each run of identical views
  PixelAspect Aspect = PixelAspect::Vga;
  int Scale = 0;  // 0: the largest that fits the desktop
  ColourChoice Colours = ColourChoice::Auto;
  TerminalGraphics Graphics = TerminalGraphics::Auto;
  DitherChoice Dither = DitherChoice::Auto;
  bool Help = false;
  bool Version = false;
};

// Parses argv; on a bad argument returns false with a one-line message.
bool ParseOptions(int argc, const char* const* argv, Options& Out, std::string& Error);

// What the back end opens with.
BackendSettings SettingsOf(const Options& O);

extern const char kUsage[];
