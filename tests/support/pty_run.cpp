#include "support/pty_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>
#include <utmp.h>

PtyRun::PtyRun(const std::vector<std::string>& Argv, PtySize Size,
               const std::function<void()>& InChild) {
  winsize W{};
  W.ws_col = static_cast<unsigned short>(Size.Cols);
  W.ws_row = static_cast<unsigned short>(Size.Rows);
  W.ws_xpixel = static_cast<unsigned short>(Size.PixelW);
  W.ws_ypixel = static_cast<unsigned short>(Size.PixelH);
  if (::openpty(&Master_, &Slave_, nullptr, nullptr, &W) != 0) return;
  ::fcntl(Master_, F_SETFL, O_NONBLOCK);
  ::tcgetattr(Slave_, &AtStart_);
  // The test keeps its own descriptor of the program's side, to read the
  // settings the program leaves there.
  Child_ = std::make_unique<ChildProcess>(Argv, [&] {
    ::close(Master_);
    ::login_tty(Slave_);
    if (InChild) InChild();
  });
}

PtyRun::~PtyRun() {
  Child_.reset();
  if (Master_ >= 0) ::close(Master_);
  if (Slave_ >= 0) ::close(Slave_);
}

std::string PtyRun::Read(int WaitMs) {
  std::string Got;
  if (Master_ < 0) return Got;
  pollfd P{Master_, POLLIN, 0};
  ::poll(&P, 1, WaitMs);
  char Buffer[65536];
  for (ssize_t n; (n = ::read(Master_, Buffer, sizeof Buffer)) > 0;)
    Got.append(Buffer, static_cast<std::size_t>(n));
  return Got;
}

std::size_t PtyRun::Type(std::string_view Bytes) {
  if (Master_ < 0 || Bytes.empty()) return 0;
  const ssize_t n = ::write(Master_, Bytes.data(), Bytes.size());
  return n > 0 ? static_cast<std::size_t>(n) : 0;
}

void PtyRun::HangUp() {
  if (Master_ >= 0) ::close(Master_);
  Master_ = -1;
}

termios PtyRun::Settings() const {
  termios Now{};
  ::tcgetattr(Slave_, &Now);
  return Now;
}
