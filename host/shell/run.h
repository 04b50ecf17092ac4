// The process around the program: command line, back end, recording, status.
#pragma once

// Exit status: 0 after Esc, 1 when a view or standard output could not be
// written or the back end lost its terminal or window, 2 for a bad command
// line, an output file that cannot be written (known at start) or a back
// end that cannot be opened. After SIGINT (Ctrl-C), SIGTERM, SIGHUP or
// another orderly exit signal (host/process/exit_signals.h): 128 + the
// signal, and main ends the process by it.
int RunShadowcube(int argc, const char* const* argv);
