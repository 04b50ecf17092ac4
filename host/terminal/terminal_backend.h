// The terminal back end: the picture drawn in the terminal, and the keys
// read from it in raw mode. Needs standard output to be a terminal that
// understands xterm's escape codes (the alternate screen, cursor moves,
// colours); keys come from standard input.
//
// The picture is either upper half blocks, two pixels a cell, in the colour
// codes of the terminal's depth (cell_picture.h, cell_painter.h), or, where
// the terminal shows sixel graphics and says how large it is in pixels, a
// sixel image of the exact pixels (sixel_picture.h). Ctrl-Z and SIGTSTP
// give the terminal back and stop the program; fg takes it again and draws
// everything (tty.h). F2 and F3 show the depth and the light buffer in
// place of the picture, named on the line under it; the same key again
// shows the picture. Keys: 15 typed ahead at most, as on the PC; Ctrl-C
// raises SIGINT at once. A terminal that is gone (it hung up, it cannot be
// written to) ends the program as Esc does, and Failure() says why.
#pragma once

#include <memory>
#include <string>

#include "host/show/backend_settings.h"
#include "pc/backend.h"

// Checks that the program runs in a terminal that can show the picture in
// the colours the settings and the environment give (colour_depth.h), and
// readies it; the screen changes with the first frame. On failure returns
// nullptr with a one-line message.
std::unique_ptr<Backend> OpenTerminalBackend(const BackendSettings& S, std::string& Error);
