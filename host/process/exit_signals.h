// The signals that end the program have this one owner.
//
// Ctrl-C (SIGINT), SIGTERM, SIGHUP and every other signal whose default is
// to end the process and that says nothing about the process itself
// (SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR, SIGIO,
// SIGSTKFLT, the real-time signals) end the program the same orderly way
// Esc does: the handler only takes note, the frame loop reads Esc at its
// next key (ahead of the key list and of keys typed ahead), the image being
// written is finished, the view on screen is kept as the screenshot, the
// back end gives the terminal back, and only then does the process end by
// the signal it got, so the shell sees what stopped it.
//
// SIGQUIT, SIGTRAP, SIGSYS and the crashes (SIGABRT, SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) end it at once, as their default does, but the terminal
// is given back first (the give-back hook below). SIGXFSZ is ignored: a
// file that would pass the size limit (ulimit -f) fails to write with
// EFBIG, which is reported ("File too large") like any other failed write.
//
// A back end that blocks while it waits for a key must wake up for the
// orderly signals: poll ExitSignalFd() along with its own input (it becomes
// readable when one arrives), or wait with a short timeout and check
// PendingExitSignal(), or set a hook; then hand out Esc (kKeyEsc, pc/keys.h).
#pragma once

// Installs the handlers, with SA_RESTART: a read or a write in progress is
// resumed, not failed. A signal that is ignored when the program starts (as
// under nohup) stays ignored. Safe to call more than once.
void InstallExitSignals();

// The first of the orderly signals that has arrived, or 0.
int PendingExitSignal();

// Readable once one of the orderly signals has arrived; -1 before
// InstallExitSignals.
int ExitSignalFd();

// Called in the handler of each orderly signal, after it is noted; nullptr
// for none. It runs in a signal handler, so it may only do what is safe
// there (set a flag, write to a pipe). The terminal sets one to wake its
// wait and to know that the program ends (host/terminal/tty.h).
using ExitSignalHook = void (*)();
void SetExitSignalHook(ExitSignalHook Hook);

// Called in the handler of a signal that ends the program at once, before
// the process ends: gives back what must not be left as it is (the
// terminal). CanWait is true for a signal sent from outside (kill), which
// may wait a moment: the hook then returns true to end the process itself,
// with EndNowBy, once it has finished what it was doing (a picture half
// sent). For a crash it must give back at once and return false. Runs in
// a signal handler; nullptr for none.
using GiveBackHook = bool (*)(int Signal, bool CanWait);
void SetGiveBackHook(GiveBackHook Hook);

// Ends the process by Signal, its default action, now (in a handler: as
// soon as the handler returns).
void EndNowBy(int Signal);

// Ctrl-C typed into a back end that reads the keys itself (a terminal in
// raw mode, a window) is what the terminal's Ctrl-C is elsewhere: SIGINT,
// raised at once, ahead of any key typed before it; the program then ends
// as for a SIGINT from outside. False when SIGINT is ignored (the program
// was started so): the back end then reads the Ctrl-C as Esc, so that it
// still ends the program.
bool RaiseKeyboardInterrupt();

// If an orderly signal was caught: puts back its default action and raises
// it again, ending the process by it. Otherwise returns at once.
void RaisePendingExitSignal();
