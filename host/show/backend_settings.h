// What the command line says about showing the picture. Every back end
// opens the same way, with these settings: a BackendOpener takes them and
// gives a back end, or nullptr with a one-line message. Each back end reads
// what concerns it.
#pragma once

#include <memory>
#include <string>

#include "host/show/pixel_aspect.h"
#include "pc/backend.h"

// --colors: the terminal's colours; Auto reads the environment.
enum class ColourChoice { Auto, Truecolor, Colours256, Colours16 };

// --terminal-graphics: Auto asks the terminal whether it shows sixel images.
enum class TerminalGraphics { Auto, Sixel, Blocks };

// --dither: ordered dithering of the terminal's 256 or 16 colours; Auto
// dithers the 16 (host/terminal/terminal_settings.h).
enum class DitherChoice { Auto, None, Ordered };

struct BackendSettings {
  PixelAspect Aspect = PixelAspect::Vga;  // in the window and the terminal
  int Scale = 0;  // the first window, times 320x200; 0: the largest that fits the desktop
  ColourChoice Colours = ColourChoice::Auto;
  TerminalGraphics Graphics = TerminalGraphics::Auto;
  DitherChoice Dither = DitherChoice::Auto;
};

using BackendOpener = std::unique_ptr<Backend> (*)(const BackendSettings& S, std::string& Error);

// Appended to a refusal when nothing can show the picture: how to run
// without a display.
inline constexpr char kHeadlessHint[] =
    "; run headless: shadowcube --headless --keys LIST --screenshot FILE";
