#include "host/files/progress.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "host/process/std_streams.h"

namespace {

constexpr auto kQuiet = std::chrono::seconds(1);          // nothing before this
constexpr auto kRedraw = std::chrono::milliseconds(100);  // at most this often
constexpr char kClearLine[] = "\r\x1b[K";

std::string Duration(std::uint64_t Seconds) {
  char Text[32];
  if (Seconds >= 3600)
    std::snprintf(Text, sizeof Text, "%llu:%02u:%02u",
                  static_cast<unsigned long long>(Seconds / 3600),
                  static_cast<unsigned>(Seconds / 60 % 60), static_cast<unsigned>(Seconds % 60));
  else
    std::snprintf(Text, sizeof Text, "%u:%02u", static_cast<unsigned>(Seconds / 60),
                  static_cast<unsigned>(Seconds % 60));
  return Text;
}

}  // namespace

std::string ProgressLine(std::uint64_t Done, std::uint64_t Total, double Seconds, int Columns) {
  std::string Line =
      "shadowcube: " + std::to_string(Done) + " of " + std::to_string(Total) + " views";
  if (Seconds > 0 && Done > 0) {
    const double Rate = static_cast<double>(Done) / Seconds;
    const std::uint64_t Left = Total > Done ? Total - Done : 0;
    Line += ", " + std::to_string(static_cast<std::uint64_t>(Rate + 0.5)) + " a second, " +
            Duration(static_cast<std::uint64_t>(static_cast<double>(Left) / Rate + 0.5)) + " left";
  }
  if (Columns > 1 && Line.size() > static_cast<std::size_t>(Columns - 1))
    Line.resize(static_cast<std::size_t>(Columns - 1));
  return Line;
}

void Progress::Start(int Fd, std::uint64_t Total) {
  Fd_ = Fd;
  Total_ = Total;
  Started_ = Clock::now();
  Next_ = Started_ + kQuiet;
  Shown_ = false;
}

void Progress::Show(std::uint64_t Done) {
  const Clock::time_point Now = Clock::now();
  if (Now < Next_) return;
  Next_ = Now + kRedraw;
  winsize Size{};
  const int Columns = ioctl(Fd_, TIOCGWINSZ, &Size) == 0 ? Size.ws_col : 80;
  const double Seconds = std::chrono::duration<double>(Now - Started_).count();
  // A report is not worth failing the run for, nor waiting on when the
  // program is to end: what WriteGivingWay could not write is let go.
  WriteGivingWay(Fd_, kClearLine + ProgressLine(Done, Total_, Seconds, Columns));
  Shown_ = true;
}

void Progress::Clear() {
  if (Fd_ >= 0 && Shown_) WriteGivingWay(Fd_, kClearLine);
  Fd_ = -1;
  Shown_ = false;
}
