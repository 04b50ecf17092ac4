// The window's title: what each part of the window has to say, in a fixed
// order, joined by " - ", the view first, then "shadowcube" and the help
// key: a title cut short by the desktop keeps the view. Each part is set
// and cleared by its owner alone, and a part may be set for a while only (a
// notice that a file was written), so the title is composed here and
// nowhere else.
#pragma once

#include <array>
#include <chrono>
#include <string>

enum class TitlePart {
  View,       // the view in words: "azimuth 30°, polar 60°, distance 300, focal length 145"
  Inspect,    // while inspecting: the marked pixel's short story and the step shown
  Shown,      // while F2 or F3 shows a buffer: "depth buffer, codes 41210 far (dark) to ..."
  Recording,  // while F9 records: "recording shadowcube-0003.gif"
  Notice,     // for a few seconds: "wrote shadowcube-0004.png"
  Help,       // after the program's name: where the keys are ("F1 help")
  Count,
};

class WindowTitle {
 public:
  using Clock = std::chrono::steady_clock;

  // Sets Part to Text (empty: the part says nothing), for good.
  void Set(TitlePart Part, std::string Text);
  // Sets Part to Text until the time Until.
  void SetUntil(TitlePart Part, std::string Text, Clock::time_point Until);
  // Clears the parts whose time is up at Now; true if any was.
  bool Expire(Clock::time_point Now);
  // The whole title.
  std::string Text() const;

 private:
  struct Slot {
    std::string Text;
    bool Expires = false;
    Clock::time_point Until;
  };
  std::array<Slot, static_cast<std::size_t>(TitlePart::Count)> Parts_;
};
