#include "host/process/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <vector>

namespace {

// The signals that end the process by default and tell nothing about it:
// a request from outside (or a timer or a limit) to stop, which the
// program honours in its own order. The real-time signals join them at
// installation (their numbers are known only at run time).
constexpr int kOrderly[] = {SIGINT,    SIGTERM, SIGHUP,  SIGUSR1, SIGUSR2, SIGALRM,
                            SIGVTALRM, SIGPROF, SIGXCPU, SIGPWR,  SIGIO,   SIGSTKFLT};
// Signals whose default also leaves a core: the process is in trouble, or
// someone wants its state as it is. They end it at once, the terminal
// given back first. Under AddressSanitizer its own handlers report the
// crashes instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kAtOnce[] = {SIGQUIT, SIGTRAP, SIGSYS, SIGABRT};
#else
constexpr int kAtOnce[] = {SIGQUIT, SIGTRAP, SIGSYS, SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
#endif

volatile std::sig_atomic_t Pending = 0;
int Pipe[2] = {-1, -1};
std::atomic<ExitSignalHook> Hook{nullptr};
std::atomic<GiveBackHook> GiveBack{nullptr};
static_assert(std::atomic<ExitSignalHook>::is_always_lock_free, "read in a signal handler");
static_assert(std::atomic<GiveBackHook>::is_always_lock_free, "read in a signal handler");

std::vector<int> OrderlySignals() {
  std::vector<int> All(std::begin(kOrderly), std::end(kOrderly));
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) All.push_back(s);
  return All;
}

extern "C" void OnExitSignal(int Signal) {
  const int Saved = errno;
  if (Pending == 0) Pending = Signal;
  if (Pipe[1] >= 0) {
    const char Byte = 1;
    [[maybe_unused]] const ssize_t n = write(Pipe[1], &Byte, 1);  // a full pipe is woken already
  }
  if (const ExitSignalHook H = Hook.load()) H();
  errno = Saved;
}

extern "C" void OnSignalAtOnce(int Signal, siginfo_t* Info, void*) {
  const int Saved = errno;
  // Sent by a process (kill, raise, sigqueue), not raised by a fault in
  // what the program was doing: that may be finished first.
  const bool Sent = Info && Info->si_code <= 0;
  const GiveBackHook H = GiveBack.load();
  if (!(H && H(Signal, Sent))) EndNowBy(Signal);
  errno = Saved;
}

// A signal ignored from the start (nohup, a background job of a script)
// stays ignored.
bool IgnoredAtStart(int Signal) {
  struct sigaction Old {};
  return sigaction(Signal, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN;
}

}  // namespace

void InstallExitSignals() {
  if (Pipe[0] < 0 && pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) Pipe[0] = Pipe[1] = -1;
  const std::vector<int> Orderly = OrderlySignals();
  struct sigaction Action {};
  Action.sa_handler = OnExitSignal;
  sigemptyset(&Action.sa_mask);
  for (const int s : Orderly) sigaddset(&Action.sa_mask, s);
  Action.sa_flags = SA_RESTART;
  for (const int s : Orderly)
    if (!IgnoredAtStart(s)) sigaction(s, &Action, nullptr);

  struct sigaction AtOnce {};
  AtOnce.sa_sigaction = OnSignalAtOnce;
  sigemptyset(&AtOnce.sa_mask);
  AtOnce.sa_flags = SA_RESTART | SA_SIGINFO;
  for (const int s : kAtOnce)
    if (!IgnoredAtStart(s)) sigaction(s, &AtOnce, nullptr);

  std::signal(SIGXFSZ, SIG_IGN);
}

int PendingExitSignal() { return Pending; }

int ExitSignalFd() { return Pipe[0]; }

void SetExitSignalHook(ExitSignalHook H) { Hook.store(H); }

void SetGiveBackHook(GiveBackHook H) { GiveBack.store(H); }

void EndNowBy(int Signal) {
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  sigaction(Signal, &Default, nullptr);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, Signal);
  raise(Signal);
  // Outside a handler the signal may be blocked; in one it is, and goes
  // through as the handler returns.
  sigprocmask(SIG_UNBLOCK, &Set, nullptr);
}

bool RaiseKeyboardInterrupt() {
  struct sigaction Current {};
  if (sigaction(SIGINT, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN) return false;
  raise(SIGINT);
  return true;
}

void RaisePendingExitSignal() {
  const int Signal = Pending;
  if (Signal == 0) return;
  EndNowBy(Signal);
}
