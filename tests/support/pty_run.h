// A program on a pseudo-terminal of its own, as a user runs it in a
// terminal: the test holds the terminal's other end, reads all that the
// program writes there, types into it, and can hang it up.
#pragma once

#include <termios.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "support/child_process.h"

struct PtySize {
  int Cols = 80, Rows = 24;
  // The size in pixels that the system gives for it; 0 when it says none,
  // as many terminals do.
  int PixelW = 0, PixelH = 0;
};

class PtyRun {
 public:
  // Starts Argv on a new terminal of Size, which becomes its controlling
  // terminal and its descriptors 0 to 2; then InChild runs in the child
  // before the exec (the environment, standard error elsewhere, ...).
  PtyRun(const std::vector<std::string>& Argv, PtySize Size,
         const std::function<void()>& InChild = {});
  // A program that still runs is killed first.
  ~PtyRun();
  PtyRun(const PtyRun&) = delete;
  PtyRun& operator=(const PtyRun&) = delete;

  bool Started() const { return Child_ && Child_->Started(); }
  ChildProcess& Child() { return *Child_; }

  // What the program has written since the last read, once something has
  // come or WaitMs milliseconds have passed.
  std::string Read(int WaitMs);
  // Types Bytes as far as the terminal takes them now; how many it took.
  std::size_t Type(std::string_view Bytes);
  // Closes the terminal's other end: the program's terminal hangs up.
  void HangUp();

  // The terminal's settings as they were before the program started, and
  // as they are now.
  const termios& SettingsAtStart() const { return AtStart_; }
  termios Settings() const;

 private:
  int Master_ = -1, Slave_ = -1;
  termios AtStart_{};
  std::unique_ptr<ChildProcess> Child_;
};
