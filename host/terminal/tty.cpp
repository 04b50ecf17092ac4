#include "host/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kIn = STDIN_FILENO, kOut = STDOUT_FILENO;

constexpr char kEnterScreen[] = "\x1b[?1049h\x1b[?25l";         // alternate screen, no cursor
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";  // colours, cursor, normal screen

// Signals that end the program: the terminal is restored, then the default
// action (the end of the process by that signal) takes place.
constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT};
// Crashes: the same, so that a crash does not leave the terminal in raw
// mode. Under AddressSanitizer its own handlers report these instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kCrashSignals[] = {SIGABRT};
#else
constexpr int kCrashSignals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif
constexpr std::size_t kHandled = std::size(kEndSignals) + std::size(kCrashSignals) + 1;

struct TtyState {
  bool Open = false;
  bool InputIsTty = false;
  termios Saved{};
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
volatile std::sig_atomic_t Interrupted = 0;  // an ending signal went to the program

void WriteRaw(const char* Bytes, std::size_t Size) {
  while (Size > 0) {
    const ssize_t n = ::write(kOut, Bytes, Size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    Bytes += n;
    Size -= static_cast<std::size_t>(n);
  }
}

// Safe in a signal handler: write and tcsetattr only.
void Restore() {
  if (!Entered) return;
  Entered = 0;
  const int Saved = errno;
  WriteRaw(kLeaveScreen, sizeof kLeaveScreen - 1);
  if (State.InputIsTty) ::tcsetattr(kIn, TCSANOW, &State.Saved);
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

// Ends the process by Sig with the terminal given back. In a handler the
// signal is blocked, so it is delivered, with its default action, as soon
// as the handler returns.
void EndBy(int Sig) {
  Restore();
  std::signal(Sig, SIG_DFL);
  std::raise(Sig);
}

// The handler that was there before ours, when it is a function: the
// program's own (exit_signals.h), which ends it in order at its next key.
void (*Forward(int Sig))(int) {
  for (std::size_t i = 0; i < std::size(kEndSignals); ++i) {
    if (State.Signals[i] != Sig) continue;
    const auto H = State.Previous[i].sa_handler;
    return H == SIG_DFL || H == SIG_IGN || H == SIG_ERR ? nullptr : H;
  }
  return nullptr;
}

void OnEndSignal(int Sig) {
  // Passed on to the program, which finishes the view it is writing and
  // reads Esc; the wait for a key wakes for it. The terminal is given back
  // when the back end closes, before the program ends by the signal.
  if (const auto Program = Forward(Sig)) {
    Program(Sig);
    Interrupted = 1;
    Wake();
    return;
  }
  if (Writing) {
    DeferredSignal = Sig;
    return;
  }
  EndBy(Sig);
}

void OnCrash(int Sig) { EndBy(Sig); }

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
    Error = std::string("cannot install a signal handler: ") + std::strerror(errno);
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
    Error = std::string("cannot read the terminal's settings: ") + std::strerror(errno);
    return false;
  }
  if (::pipe2(State.Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
    Error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  std::size_t Slot = 0;
  bool Ok = true;
  for (int Sig : kEndSignals) Ok = Ok && Install(Slot++, Sig, OnEndSignal, SA_RESTART, true, Error);
  for (int Sig : kCrashSignals)
    Ok = Ok && Install(Slot++, Sig, OnCrash, SA_RESTART | SA_RESETHAND, false, Error);
  Ok = Ok && Install(Slot++, SIGWINCH, OnResize, SA_RESTART, false, Error);
  if (!Ok) {
    Uninstall();
    CloseWake();
    return false;
  }
  if (!State.AtExitSet) State.AtExitSet = std::atexit(AtExit) == 0;
  Resized = 0;
  Interrupted = 0;
  DeferredSignal = 0;
  State.Open = true;
  return true;
}

void TtyEnter() {
  if (!State.Open || Entered) return;
  sigset_t All, Old;
  sigfillset(&All);
  ::sigprocmask(SIG_BLOCK, &All, &Old);
  if (State.InputIsTty) {
    termios Raw = State.Saved;
    ::cfmakeraw(&Raw);
    Raw.c_cc[VMIN] = 1;
    Raw.c_cc[VTIME] = 0;
    ::tcsetattr(kIn, TCSANOW, &Raw);
  }
  Entered = 1;
  WriteRaw(kEnterScreen, sizeof kEnterScreen - 1);
  ::sigprocmask(SIG_SETMASK, &Old, nullptr);
}

void TtyClose() {
  if (!State.Open) return;
  RestoreBlocked();
  Uninstall();
  CloseWake();
  State.Open = false;
}

void TtySize(int& Cols, int& Rows) {
  winsize W{};
  if (::ioctl(kOut, TIOCGWINSZ, &W) == 0 && W.ws_col > 0 && W.ws_row > 0) {
    Cols = W.ws_col;
    Rows = W.ws_row;
  } else {
    Cols = 80;
    Rows = 24;
  }
}

bool TtyWrite(const std::string& Bytes, std::string& Error) {
  Writing = 1;
  const char* p = Bytes.data();
  std::size_t Left = Bytes.size();
  bool Ok = true;
  while (Left > 0) {
    const ssize_t n = ::write(kOut, p, Left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      Error = std::string("cannot write to the terminal: ") + std::strerror(n < 0 ? errno : EIO);
      Ok = false;
      break;
    }
    p += n;
    Left -= static_cast<std::size_t>(n);
  }
  Writing = 0;
  if (const int Sig = DeferredSignal) {
    RestoreBlocked();
    std::signal(Sig, SIG_DFL);
    std::raise(Sig);
  }
  return Ok;
}

TtyEvent TtyWait(int TimeoutMs) {
  pollfd Fds[2] = {{kIn, POLLIN, 0}, {State.Wake[0], POLLIN, 0}};
  for (;;) {
    if (Interrupted) return TtyEvent::Interrupted;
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

std::size_t TtyRead(std::uint8_t* Buffer, std::size_t Size) {
  for (;;) {
    const ssize_t n = ::read(kIn, Buffer, Size);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? static_cast<std::size_t>(n) : 0;
  }
}
