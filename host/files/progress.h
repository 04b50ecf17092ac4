// The progress of a long run that writes its views, on one line of a
// terminal (standard error): views done of the total, the rate and the time
// left, redrawn in place a few times a second and taken away at the end.
// Nothing shows during the first second, so a short run leaves no trace.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

class Progress {
 public:
  // Reports on Fd, which must be a terminal, for a run of Total views.
  void Start(int Fd, std::uint64_t Total);
  // Done views so far.
  void Step(std::uint64_t Done) {
    if (Fd_ >= 0) Show(Done);
  }
  // Takes the line away, if one is shown; no more reports.
  void Clear();

 private:
  void Show(std::uint64_t Done);
  using Clock = std::chrono::steady_clock;
  int Fd_ = -1;
  std::uint64_t Total_ = 0;
  Clock::time_point Started_, Next_;
  bool Shown_ = false;
};

// The line after Done of Total views in Seconds, cut to Columns - 1
// characters so that it never wraps: "shadowcube: 1200 of 20001 views, 850
// a second, 0:19 left".
std::string ProgressLine(std::uint64_t Done, std::uint64_t Total, double Seconds, int Columns);
