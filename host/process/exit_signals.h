// Ctrl-C (SIGINT), SIGTERM and SIGHUP end the program the same orderly way
// Esc does: the handler only takes note, the frame loop reads Esc at its next
// key (ahead of the key list and of keys typed ahead), the image being
// written is finished, the view on screen is kept as the screenshot, the
// back end gives the terminal back, and only then does the process end by
// the signal it got, so the shell sees what stopped it.
//
// These three signals have this one owner. A back end that blocks while it
// waits for a key must wake up for them: poll ExitSignalFd() along with its
// own input (it becomes readable when one arrives), or wait with a short
// timeout and check PendingExitSignal(), or set a hook; then hand out Esc
// (kKeyEsc, pc/keys.h).
#pragma once

// Installs the handlers, with SA_RESTART: a read or a write in progress is
// resumed, not failed. A signal that is ignored when the program starts (as
// under nohup) stays ignored. Safe to call more than once.
void InstallExitSignals();

// The first of the three signals that has arrived, or 0.
int PendingExitSignal();

// Readable once one of the signals has arrived; -1 before InstallExitSignals.
int ExitSignalFd();

// Called in the handler of each of the three signals, after it is noted;
// nullptr for none. It runs in a signal handler, so it may only do what is
// safe there (set a flag, write to a pipe). The terminal sets one to wake
// its wait and to know that the program ends (host/terminal/tty.h).
using ExitSignalHook = void (*)();
void SetExitSignalHook(ExitSignalHook Hook);

// Ctrl-C typed into a back end that reads the keys itself (a terminal in
// raw mode, a window) is what the terminal's Ctrl-C is elsewhere: SIGINT,
// raised at once, ahead of any key typed before it; the program then ends
// as for a SIGINT from outside. False when SIGINT is ignored (the program
// was started so): the back end then reads the Ctrl-C as Esc, so that it
// still ends the program.
bool RaiseKeyboardInterrupt();

// If a signal was caught: puts back its default action and raises it again,
// ending the process by it. Otherwise returns at once.
void RaisePendingExitSignal();
