#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <string>

#include "host/process/exit_signals.h"
#include "host/text/quote.h"

namespace {

constexpr int kIn = STDIN_FILENO, kOut = STDOUT_FILENO;

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";  // alternate screen, no cursor
// Mouse reports off (the inspector turns them on; every way out comes here),
// colours, cursor, normal screen.
constexpr char kLeaveScreen[] = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

// Once an ending signal has come, the picture may take this much longer to
// go out before the rest of it is given up (a terminal that has stopped
// reading), and then the terminal's own reset this much: the program ends
// within two seconds whatever the terminal does.
constexpr int kGiveUpFrameMs = 1000;
constexpr int kGiveUpResetMs = 250;
// How often a program waiting in the background looks whether it has been
// brought to the foreground, where it cannot simply be stopped.
constexpr int kForegroundLookMs = 200;

// SIGWINCH, SIGTSTP and SIGCONT. The signals that end the program are the
// exit signals' (host/process/exit_signals.h).
constexpr std::size_t kHandled = 3;

struct TtyState {
  bool Open = false;
  bool InputIsTty = false;
  // The terminal opened again for output of our own, without blocking, so
  // that a terminal that stops reading cannot hold the program (the flag
  // on standard output itself would be the shell's too); standard output
  // where that cannot be done.
  int Out = kOut;
  // When the pictures still going out are given up: a second after the
  // first ending signal was seen, for all of them together.
  long GiveUpAt = -1;
  termios Saved{};
  termios Raw{};
  bool Taken = false;      // TtyEnter was called: the picture is up, or will be after a stop
  bool CanStop = false;    // SIGTSTP was not ignored at the start
  int Wake[2] = {-1, -1};  // the handlers write here to wake the wait
  int Signals[kHandled] = {};
  struct sigaction Previous[kHandled] = {};
  bool AtExitSet = false;
};
TtyState State;

// Shared with the handlers.
volatile std::sig_atomic_t Entered = 0;         // raw mode and alternate screen are on
volatile std::sig_atomic_t Writing = 0;         // a frame is going out
volatile std::sig_atomic_t DeferredSignal = 0;  // an ending signal came during the write
volatile std::sig_atomic_t Resized = 0;
volatile std::sig_atomic_t Interrupted = 0;   // an exit signal arrived: the program ends
volatile std::sig_atomic_t DeferredStop = 0;  // SIGTSTP came during the write
volatile std::sig_atomic_t Continued = 0;     // SIGCONT: take the terminal again

long NowMs() {
  timespec T{};
  ::clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<long>(T.tv_sec) * 1000 + T.tv_nsec / 1000000;
}

// Writes Bytes, waiting for the terminal when it is full, until Deadline
// (NowMs, or -1 for none): 1 when all went out, 0 when the time ran out,
// -1 with errno on an error. Safe in a signal handler.
int WriteUntil(const char* Bytes, std::size_t Size, long Deadline) {
  while (Size > 0) {
    const ssize_t n = ::write(State.Out, Bytes, Size);
    if (n > 0) {
      Bytes += n;
      Size -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return -1;
    if (n == 0) {
      errno = EIO;
      return -1;
    }
    const long Left = Deadline < 0 ? -1 : Deadline - NowMs();
    if (Deadline >= 0 && Left <= 0) return 0;
    pollfd Fd{State.Out, POLLOUT, 0};
    ::poll(&Fd, 1, static_cast<int>(Left));
  }
  return 1;
}

// The terminal's own sequences: given a short time only, so that a
// terminal that has stopped reading cannot hold the program's way out.
void WriteRaw(const char* Bytes, std::size_t Size) {
  const int Saved = errno;
  WriteUntil(Bytes, Size, NowMs() + kGiveUpResetMs);
  errno = Saved;
}

// Safe in a signal handler: write and tcsetattr only. SIGTTOU is held off
// meanwhile: when the shell has taken the terminal already (a stop of the
// whole job from outside), the settings are still given back, rather than
// the program stopping halfway with the terminal raw.
void Restore() {
  if (!Entered) return;
  Entered = 0;
  const int Saved = errno;
  WriteRaw(kLeaveScreen, sizeof kLeaveScreen - 1);
  if (State.InputIsTty) {
    sigset_t Ttou, Old;
    sigemptyset(&Ttou);
    sigaddset(&Ttou, SIGTTOU);
    ::sigprocmask(SIG_BLOCK, &Ttou, &Old);
    ::tcsetattr(kIn, TCSANOW, &State.Saved);
    ::sigprocmask(SIG_SETMASK, &Old, nullptr);
  }
  errno = Saved;
}

// Restores with the handlers kept off, so that a signal cannot restore a
// second time halfway through.
void RestoreBlocked() {
  sigset_t All, Old;
  sigfillset(&All);
  ::sigprocmask(SIG_BLOCK, &All, &Old);
  Restore();
  ::sigprocmask(SIG_SETMASK, &Old, nullptr);
}

void Wake() {
  if (State.Wake[1] < 0) return;
  const int Saved = errno;
  const char Byte = 0;
  [[maybe_unused]] const ssize_t n = ::write(State.Wake[1], &Byte, 1);  // full pipe: already awake
  errno = Saved;
}

// SIGINT, SIGTERM or SIGHUP (host/process/exit_signals.h): the program finishes the view
// it is writing and reads Esc; the wait for a key wakes for it. The
// terminal is given back when the back end closes, before the program ends
// by the signal.
void WakeForExit() {
  Interrupted = 1;
  Wake();
}

// A signal that ends the program at once (SIGQUIT, a crash): the terminal
// is given back first. One sent from outside while a picture goes out
// waits for its end (TtyWrite ends the process then), so that the
// terminal is not left in the middle of a sequence.
bool GiveBackForEnd(int Sig, bool CanWait) {
  if (Writing && CanWait) {
    DeferredSignal = Sig;
    return true;
  }
  Restore();
  return false;
}

// Gives the terminal back and stops the process as SIGTSTP's default action
// does (a shell's job control then takes over); returns once continued,
// with the terminal to be taken again by the program (TtyResume). Safe in
// a signal handler.
void StopHere() {
  const int Saved = errno;
  Restore();
  struct sigaction Default {
  }, Mine{};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  ::sigaction(SIGTSTP, &Default, &Mine);
  sigset_t Stop, Old;
  sigemptyset(&Stop);
  sigaddset(&Stop, SIGTSTP);
  // In the handler SIGTSTP is blocked: it stops the process the moment it
  // is let through. In a process group that no shell looks after, the
  // system drops it and nothing stops.
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &Stop, &Old);
  ::sigprocmask(SIG_SETMASK, &Old, nullptr);
  ::sigaction(SIGTSTP, &Mine, nullptr);
  Continued = 1;
  Wake();
  errno = Saved;
}

void OnStop(int) {
  // A frame going out is finished first, so that the terminal is never
  // given back in the middle of a sequence.
  if (Writing) {
    DeferredStop = 1;
    return;
  }
  StopHere();
}

// Also after SIGSTOP, which cannot be caught: the terminal may have been
// set back by the shell meanwhile.
void OnContinue(int) {
  Continued = 1;
  Wake();
}

void OnResize(int) {
  Resized = 1;
  Wake();
}

void AtExit() { RestoreBlocked(); }

// A signal that was ignored when the program started (SIGHUP under nohup,
// SIGINT in the background) stays ignored.
bool Install(std::size_t Slot, int Sig, void (*Handler)(int), int Flags, bool KeepIgnored,
             std::string& Error) {
  struct sigaction Old {};
  if (KeepIgnored && ::sigaction(Sig, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) return true;
  struct sigaction A {};
  A.sa_handler = Handler;
  sigemptyset(&A.sa_mask);
  A.sa_flags = Flags;
  if (::sigaction(Sig, &A, &State.Previous[Slot]) != 0) {
    Error = "cannot install a signal handler: " + SystemError(errno);
    return false;
  }
  State.Signals[Slot] = Sig;
  return true;
}

void Uninstall() {
  for (std::size_t i = 0; i < kHandled; ++i) {
    if (State.Signals[i] != 0) ::sigaction(State.Signals[i], &State.Previous[i], nullptr);
    State.Signals[i] = 0;
  }
}

void CloseWake() {
  for (int& Fd : State.Wake) {
    if (Fd >= 0) ::close(Fd);
    Fd = -1;
  }
}

void OpenOwnOutput() {
  State.Out = ::open(("/proc/self/fd/" + std::to_string(kOut)).c_str(),
                     O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (State.Out < 0) {
    const char* Name = ::ttyname(kOut);
    if (Name) State.Out = ::open(Name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  }
  if (State.Out < 0 || !::isatty(State.Out)) {
    if (State.Out >= 0) ::close(State.Out);
    State.Out = kOut;
  }
}

void CloseOwnOutput() {
  if (State.Out != kOut) ::close(State.Out);
  State.Out = kOut;
}

}  // namespace

bool TtyOpen(std::string& Error) {
  if (State.Open) {
    Error = "the terminal is already in use";
    return false;
  }
  if (!::isatty(kOut)) {
    Error = "standard output is not a terminal; --terminal draws the picture in a terminal";
    return false;
  }
  State.InputIsTty = ::isatty(kIn) != 0;
  if (State.InputIsTty && ::tcgetattr(kIn, &State.Saved) != 0) {
    Error = "cannot read the terminal's settings: " + SystemError(errno);
    return false;
  }
  if (::pipe2(State.Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Error = "cannot make a pipe: " + SystemError(errno);
    return false;
  }
  InstallExitSignals();
  std::size_t Slot = 0;
  bool Ok = Install(Slot++, SIGWINCH, OnResize, SA_RESTART, false, Error);
  // Ignored SIGTSTP (a shell without job control) stays ignored: Ctrl-Z then
  // does nothing, as it would in such a shell.
  State.CanStop = false;
  Ok = Ok && Install(Slot, SIGTSTP, OnStop, SA_RESTART, true, Error);
  State.CanStop = State.Signals[Slot++] == SIGTSTP;
  Ok = Ok && Install(Slot++, SIGCONT, OnContinue, SA_RESTART, false, Error);
  if (!Ok) {
    Uninstall();
    CloseWake();
    return false;
  }
  OpenOwnOutput();
  if (!State.AtExitSet) State.AtExitSet = std::atexit(AtExit) == 0;
  Resized = 0;
  Interrupted = 0;
  SetExitSignalHook(WakeForExit);
  SetGiveBackHook(GiveBackForEnd);
  DeferredSignal = 0;
  DeferredStop = 0;
  Continued = 0;
  State.GiveUpAt = -1;
  State.Open = true;
  return true;
}

namespace {

// Raw keys, the alternate screen and the hidden cursor, from the settings
// in State.Saved. Every signal is held off meanwhile but SIGTTOU: should
// the shell take the terminal back just now, tcsetattr stops the job
// before it changes anything, as it does for any program in the
// background.
void EnterBlocked() {
  sigset_t All, Old;
  sigfillset(&All);
  sigdelset(&All, SIGTTOU);
  ::sigprocmask(SIG_BLOCK, &All, &Old);
  if (State.InputIsTty) {
    State.Raw = State.Saved;
    ::cfmakeraw(&State.Raw);
    State.Raw.c_cc[VMIN] = 1;
    State.Raw.c_cc[VTIME] = 0;
    ::tcsetattr(kIn, TCSANOW, &State.Raw);
  }
  Entered = 1;
  WriteUntil(kEnterScreen, sizeof kEnterScreen - 1, -1);
  ::sigprocmask(SIG_SETMASK, &Old, nullptr);
}

// The program's process group has the terminal: the shell has given it
// to us. A terminal that is not ours to ask about counts as given.
bool InForeground() {
  for (const int Fd : {kIn, kOut}) {
    if (Fd == kIn && !State.InputIsTty) continue;
    const pid_t Group = ::tcgetpgrp(Fd);
    if (Group >= 0 && Group != ::getpgrp()) return false;
  }
  return true;
}

// Started in the background (`&`) or continued there (bg): the terminal
// belongs to another job, so wait, changing nothing, until the shell gives
// it to us. Stopped meanwhile as terminal programs are (SIGTTOU's default
// action stops the whole job, and fg continues it); where that signal is
// ignored or the job has no shell to continue it, the wait looks again now
// and then. False when an ending signal came first.
bool WaitForForeground() {
  while (!InForeground()) {
    if (Interrupted) return false;
    struct sigaction Default {
    }, Old{};
    Default.sa_handler = SIG_DFL;
    sigemptyset(&Default.sa_mask);
    ::sigaction(SIGTTOU, &Default, &Old);
    ::kill(0, SIGTTOU);
    ::sigaction(SIGTTOU, &Old, nullptr);
    if (InForeground()) break;
    pollfd Fd{State.Wake[0], POLLIN, 0};
    if (::poll(&Fd, 1, kForegroundLookMs) > 0) {
      char Drain[64];
      while (::read(State.Wake[0], Drain, sizeof Drain) > 0) {
      }
    }
  }
  return !Interrupted;
}

}  // namespace

bool TtyEnter() {
  if (!State.Open) return false;
  if (Entered) return true;
  if (!WaitForForeground()) return false;
  State.Taken = true;
  EnterBlocked();
  return true;
}

int TtySuspendKey() {
  if (!State.InputIsTty || !State.CanStop || !(State.Saved.c_lflag & ISIG)) return -1;
  const cc_t Key = State.Saved.c_cc[VSUSP];
  return Key == _POSIX_VDISABLE ? -1 : Key;
}

void TtySuspend() {
  // What the terminal does with Ctrl-Z outside raw mode: SIGTSTP to the
  // whole foreground job, so that a script that started the program stops
  // with it and the shell gets the terminal. The terminal is given back
  // first: once the rest of the job has stopped, the shell takes it.
  if (!State.CanStop) return;
  RestoreBlocked();
  ::kill(0, SIGTSTP);
}

bool TtyTakeContinued() {
  if (!Continued) return false;
  Continued = 0;
  return true;
}

void TtyResume() {
  if (!State.Open || !State.Taken) return;
  if (!WaitForForeground()) return;
  // The settings may have been changed while the program was stopped
  // (stty at the prompt): those are what it gives back at the end.
  if (!Entered && State.InputIsTty) ::tcgetattr(kIn, &State.Saved);
  Entered = 0;
  EnterBlocked();
}

void TtyClose() {
  if (!State.Open) return;
  SetExitSignalHook(nullptr);
  SetGiveBackHook(nullptr);
  RestoreBlocked();
  Uninstall();
  CloseWake();
  CloseOwnOutput();
  State.Open = false;
  State.Taken = false;
}

void TtySize(int& Cols, int& Rows, int* PixelWidth, int* PixelHeight) {
  winsize W{};
  const bool Known = ::ioctl(kOut, TIOCGWINSZ, &W) == 0 && W.ws_col > 0 && W.ws_row > 0;
  Cols = Known ? W.ws_col : 80;
  Rows = Known ? W.ws_row : 24;
  if (PixelWidth) *PixelWidth = Known ? W.ws_xpixel : 0;
  if (PixelHeight) *PixelHeight = Known ? W.ws_ypixel : 0;
}

bool TtyInputIsTerminal() { return State.InputIsTty; }

bool TtyWrite(const std::string& Bytes, std::string& Error) {
  Writing = 1;
  const char* p = Bytes.data();
  std::size_t Left = Bytes.size();
  bool Ok = true;
  long& GiveUpAt = State.GiveUpAt;
  while (Left > 0) {
    const ssize_t n = ::write(State.Out, p, Left);
    if (n > 0) {
      p += n;
      Left -= static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || errno != EAGAIN) {
      Error = "cannot write to the terminal: " + SystemError(n < 0 ? errno : EIO);
      Ok = false;
      break;
    }
    // The terminal is full: wait for it, or for a signal to end.
    if ((Interrupted || DeferredSignal) && GiveUpAt < 0) GiveUpAt = NowMs() + kGiveUpFrameMs;
    const long Wait = GiveUpAt < 0 ? -1 : GiveUpAt - NowMs();
    if (GiveUpAt >= 0 && Wait <= 0) break;  // the rest of this picture is given up
    pollfd Fds[2] = {{State.Out, POLLOUT, 0}, {State.Wake[0], POLLIN, 0}};
    if (::poll(Fds, 2, static_cast<int>(Wait)) > 0 && Fds[1].revents != 0) {
      // A resize or a stop woke us: the wait for a key sees to it.
      char Drain[64];
      while (::read(State.Wake[0], Drain, sizeof Drain) > 0) {
      }
    }
  }
  Writing = 0;
  if (const int Sig = DeferredSignal) {
    RestoreBlocked();
    EndNowBy(Sig);
  }
  if (DeferredStop) {
    DeferredStop = 0;
    StopHere();
  }
  return Ok;
}

TtyEvent TtyWait(int TimeoutMs) {
  pollfd Fds[2] = {{kIn, POLLIN, 0}, {State.Wake[0], POLLIN, 0}};
  for (;;) {
    if (Interrupted) return TtyEvent::Interrupted;
    if (Continued) return TtyEvent::Continued;
    if (Resized) return TtyEvent::Resized;
    const int n = ::poll(Fds, 2, TimeoutMs);
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) return TtyEvent::Timeout;
    if (n < 0) return TtyEvent::Input;  // let the read report the end
    if (Fds[1].revents != 0) {
      char Drain[64];
      while (::read(State.Wake[0], Drain, sizeof Drain) > 0) {
      }
    }
    if (Fds[0].revents != 0) return TtyEvent::Input;
  }
}

bool TtyTakeResize() {
  if (!Resized) return false;
  Resized = 0;
  return true;
}

bool TtyInterrupted() { return Interrupted != 0; }

bool TtyInputReady() {
  pollfd Fd{kIn, POLLIN, 0};
  return ::poll(&Fd, 1, 0) > 0 && Fd.revents != 0;
}

long TtyRead(std::uint8_t* Buffer, std::size_t Size) {
  for (;;) {
    const ssize_t n = ::read(kIn, Buffer, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return -1;
    return n > 0 ? static_cast<long>(n) : 0;
  }
}
