#include "host/process/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <utility>

#include "host/text/quote.h"

namespace {

bool OutputClosedAtStart = false;
bool OutputFailed = false;
bool OutputCarriesFile = false;
bool OutputIsScreen = false;
std::string Held;  // printed while the screen had standard output

}  // namespace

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
    std::fwrite(Text.data(), 1, Text.size(), stderr);
    return true;
  }
  if (OutputFailed) return false;
  int Error = 0;
  if (OutputClosedAtStart)
    Error = EBADF;
  else if (std::fwrite(Text.data(), 1, Text.size(), stdout) != Text.size() ||
           std::fflush(stdout) != 0)
    Error = errno != 0 ? errno : EIO;
  if (Error == 0) return true;
  OutputFailed = true;
  std::clearerr(stdout);
  std::fprintf(stderr, "shadowcube: cannot write to standard output: %s\n",
               SystemError(Error).c_str());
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
