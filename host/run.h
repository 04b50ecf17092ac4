// The process around the program: command line, back end, recording, status.
#pragma once

// Exit status: 0 after Esc, 1 when a view could not be written, 2 for a bad
// command line or a back end that cannot be opened.
int RunShadowcube(int argc, const char* const* argv);
