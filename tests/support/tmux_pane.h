// One tmux server with one pane running sh, on a socket in a folder of its
// own; both go with everything the test made there. Keys go in with
// send-keys, the pane's text and state come back from capture-pane and
// display-message.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/child_process.h"

class TmuxPane {
 public:
  TmuxPane(int Cols, int Rows);
  ~TmuxPane();
  TmuxPane(const TmuxPane&) = delete;
  TmuxPane& operator=(const TmuxPane&) = delete;

  bool Started() const { return Started_; }
  const std::filesystem::path& Dir() const { return Dir_; }

  // A tmux command for this server.
  CommandResult Tmux(std::vector<std::string> Args) const;
  // Keys by tmux's names ("Left", "PPage", "C-c", "a").
  void Keys(std::vector<std::string> Names) const;
  // Types Line and Enter.
  void Type(const std::string& Line) const;
  // A format of display-message ("#{alternate_on}").
  std::string Var(const std::string& Format) const;
  // The pane's text, one string a row, without the empty rows at the end.
  std::vector<std::string> Text() const;
  void Resize(int Cols, int Rows) const;
  int Cols() const;
  int Rows() const;

 private:
  std::string Socket_;
  std::filesystem::path Dir_;
  bool Started_ = false;
};

// Text as lines, without the empty ones at the end.
std::vector<std::string> Lines(const std::string& Text);
