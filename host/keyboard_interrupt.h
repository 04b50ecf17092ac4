// Ctrl-C typed into a back end that reads the keys itself (a terminal in
// raw mode, a window) is what the terminal's Ctrl-C is elsewhere: SIGINT,
// raised at once, ahead of any key typed before it. The program then ends
// as for a SIGINT from outside (exit_signals.h).
#pragma once

#include <csignal>

// False when SIGINT is ignored (the program was started so): the back end
// then reads the Ctrl-C as Esc, so that it still ends the program.
inline bool RaiseKeyboardInterrupt() {
  struct sigaction Current {};
  if (sigaction(SIGINT, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN) return false;
  raise(SIGINT);
  return true;
}
