// How many colours the terminal shows, and so which colour codes the
// picture is sent with. Terminals do not answer that question, so it is read
// from the environment as terminal programs read it, or given by --colors.
#pragma once

#include <string>

#include "host/show/backend_settings.h"

enum class ColourDepth {
  Direct,    // 24-bit colour: 38;2;R;G;B and 48;2;R;G;B
  Xterm256,  // xterm's 256-colour palette: 38;5;N and 48;5;N
  Xterm16,   // the 16 colours, as xterm shows them: 30-37, 90-97, 40-47, 100-107
  Console16  // the 16 colours of the Linux console, which has no bright backgrounds
};

// The terminal's environment, as far as colours go (a null pointer for a
// variable that is not set).
struct ColourEnvironment {
  const char* Term;
  const char* ColorTerm;
  const char* NoColor;
};
ColourEnvironment ColourEnvironmentOfProcess();

// The depth to draw with. With Auto: COLORTERM=truecolor or 24bit gives
// 24-bit colour, a TERM that names 256 colours (xterm-256color, ...) or
// direct colour the matching depth, any other TERM the 16 colours (of the
// Linux console for TERM=linux). A TERM that is unset or dumb, or NO_COLOR
// set, shows no picture: false, with the reason in Error. A choice on the
// command line overrides all of that; only TERM=linux still picks the
// console's 16 colours for 16.
bool ChooseColourDepth(ColourChoice Choice, const ColourEnvironment& Env, ColourDepth& Out,
                       std::string& Error);
