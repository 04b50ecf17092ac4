#include "host/process/exit_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t Pending = 0;
int Pipe[2] = {-1, -1};
std::atomic<ExitSignalHook> Hook{nullptr};
static_assert(std::atomic<ExitSignalHook>::is_always_lock_free, "read in a signal handler");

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

}  // namespace

void InstallExitSignals() {
  if (Pipe[0] < 0 && pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) != 0) Pipe[0] = Pipe[1] = -1;
  struct sigaction Action {};
  Action.sa_handler = OnExitSignal;
  sigemptyset(&Action.sa_mask);
  for (const int s : kSignals) sigaddset(&Action.sa_mask, s);
  Action.sa_flags = SA_RESTART;
  for (const int s : kSignals) {
    // A signal ignored from the start (nohup, a background job of a script)
    // stays ignored.
    struct sigaction Old {};
    if (sigaction(s, nullptr, &Old) == 0 && Old.sa_handler == SIG_IGN) continue;
    sigaction(s, &Action, nullptr);
  }
}

int PendingExitSignal() { return Pending; }

int ExitSignalFd() { return Pipe[0]; }

void SetExitSignalHook(ExitSignalHook H) { Hook.store(H); }

bool RaiseKeyboardInterrupt() {
  struct sigaction Current {};
  if (sigaction(SIGINT, nullptr, &Current) == 0 && Current.sa_handler == SIG_IGN) return false;
  raise(SIGINT);
  return true;
}

void RaisePendingExitSignal() {
  const int Signal = Pending;
  if (Signal == 0) return;
  struct sigaction Default {};
  Default.sa_handler = SIG_DFL;
  sigemptyset(&Default.sa_mask);
  sigaction(Signal, &Default, nullptr);
  sigset_t Set;
  sigemptyset(&Set);
  sigaddset(&Set, Signal);
  sigprocmask(SIG_UNBLOCK, &Set, nullptr);
  raise(Signal);
}
