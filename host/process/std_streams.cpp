#include "host/process/std_streams.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <string>
#include <utility>

#include "host/process/exit_signals.h"
#include "host/text/quote.h"

namespace {

bool OutputClosedAtStart = false;
bool OutputFailed = false;
bool OutputCarriesFile = false;
bool OutputIsScreen = false;
std::string Held;  // printed while the screen had standard output

// Once an ending signal has come, a write may take this much longer.
constexpr int kGiveUpMs = 1000;
// How often a write that waits for its descriptor looks for such a signal.
constexpr int kSignalLookMs = 50;

long NowMs() {
  timespec T{};
  clock_gettime(CLOCK_MONOTONIC, &T);
  return static_cast<long>(T.tv_sec) * 1000 + T.tv_nsec / 1000000;
}

// Descriptors 1 and 2 opened again without blocking, for a write of our
// own that can give way: the flag on the descriptors themselves would be
// the shell's too. A terminal, a pipe or a FIFO can be opened so; -1 for
// what need not be (a file, which never keeps a write waiting) or cannot
// (a socket, written with MSG_DONTWAIT instead).
int OwnNonBlocking(int Fd) {
  static int Own[3] = {-2, -2, -2};
  if (Fd < 0 || Fd > 2) return -1;
  if (Own[Fd] != -2) return Own[Fd];
  Own[Fd] = -1;
  struct stat St {};
  if (fstat(Fd, &St) == 0 && (S_ISCHR(St.st_mode) || S_ISFIFO(St.st_mode)))
    Own[Fd] = open(("/proc/self/fd/" + std::to_string(Fd)).c_str(),
                   O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  return Own[Fd];
}

}  // namespace

bool WriteGivingWay(int Fd, std::string_view Bytes) {
  const int Own = OwnNonBlocking(Fd);
  struct stat St {};
  const bool Socket = Own < 0 && fstat(Fd, &St) == 0 && S_ISSOCK(St.st_mode);
  const int To = Own >= 0 ? Own : Fd;
  // For all the writes together, from the first that saw the signal.
  static long GiveUpAt = -1;
  while (!Bytes.empty()) {
    const ssize_t n = Socket ? send(To, Bytes.data(), Bytes.size(), MSG_DONTWAIT | MSG_NOSIGNAL)
                             : write(To, Bytes.data(), Bytes.size());
    if (n > 0) {
      Bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0) errno = EIO;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    if (GiveUpAt < 0 && PendingExitSignal() != 0) GiveUpAt = NowMs() + kGiveUpMs;
    if (GiveUpAt >= 0 && NowMs() >= GiveUpAt) {
      errno = EINTR;
      return false;
    }
    pollfd Wait{To, POLLOUT, 0};
    poll(&Wait, 1, kSignalLookMs);
  }
  return true;
}

void SayError(std::string_view Message) {
  std::string Line = "shadowcube: ";
  Line.append(Message);
  Line += '\n';
  WriteGivingWay(STDERR_FILENO, Line);
}

void PrepareStandardStreams() {
  for (int Fd = 0; Fd <= 2; ++Fd) {
    if (fcntl(Fd, F_GETFD) != -1 || errno != EBADF) continue;
    // open gives the lowest free number, which is Fd.
    const int Null = open("/dev/null", Fd == 0 ? O_RDONLY : O_WRONLY);
    if (Null >= 0 && Null != Fd) {
      dup2(Null, Fd);
      close(Null);
    }
    if (Fd == 1) OutputClosedAtStart = true;
  }
  std::signal(SIGPIPE, SIG_IGN);
}

bool PrintToStandardOutput(std::string_view Text) {
  if (OutputIsScreen) {
    Held += Text;
    return true;
  }
  if (OutputCarriesFile) {
    WriteGivingWay(STDERR_FILENO, Text);
    return true;
  }
  if (OutputFailed) return false;
  int Error = 0;
  if (OutputClosedAtStart)
    Error = EBADF;
  else if (std::fflush(stdout) != 0 || !WriteGivingWay(STDOUT_FILENO, Text))
    Error = errno != 0 ? errno : EIO;
  if (Error == 0) return true;
  // Given up on the way out: the program ends by its signal, not by this.
  if (Error == EINTR && PendingExitSignal() != 0) return false;
  OutputFailed = true;
  std::clearerr(stdout);
  SayError("cannot write to standard output: " + SystemError(Error));
  return false;
}

bool StandardOutputFailed() { return OutputFailed; }

void GiveStandardOutputToFile() { OutputCarriesFile = true; }

void LendStandardOutputToScreen(bool Lent) {
  OutputIsScreen = Lent;
  if (Lent || Held.empty()) return;
  const std::string Text = std::move(Held);
  Held.clear();
  PrintToStandardOutput(Text);
}
