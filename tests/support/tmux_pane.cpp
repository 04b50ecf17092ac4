#include "support/tmux_pane.h"

#include <stdlib.h>

#include <cstdlib>
#include <sstream>

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> L;
  std::stringstream S(Text);
  for (std::string Line; std::getline(S, Line);) L.push_back(Line);
  while (!L.empty() && L.back().empty()) L.pop_back();
  return L;
}

TmuxPane::TmuxPane(int Cols, int Rows) {
  char Template[] = "/tmp/shadowcube-tmux-XXXXXX";
  Dir_ = ::mkdtemp(Template);
  Socket_ = (Dir_ / "socket").string();  // a server of its own, gone with the folder
  Started_ = Tmux({"new-session", "-d", "-s", "t", "-x", std::to_string(Cols), "-y",
                   std::to_string(Rows), "env -u ENV PS1='$ ' sh"})
                 .Status == 0;
}

TmuxPane::~TmuxPane() {
  Tmux({"kill-server"});
  std::error_code Ignored;
  fs::remove_all(Dir_, Ignored);
}

CommandResult TmuxPane::Tmux(std::vector<std::string> Args) const {
  Args.insert(Args.begin(), {"env", "-u", "TMUX", "tmux", "-S", Socket_, "-f", "/dev/null"});
  return RunCommand(Args);
}

void TmuxPane::Keys(std::vector<std::string> Names) const {
  Names.insert(Names.begin(), {"send-keys", "-t", "t"});
  Tmux(Names);
}

void TmuxPane::Type(const std::string& Line) const {
  Tmux({"send-keys", "-t", "t", "-l", Line});
  Keys({"Enter"});
}

std::string TmuxPane::Var(const std::string& Format) const {
  std::string V = Tmux({"display-message", "-p", "-t", "t", Format}).Out;
  while (!V.empty() && V.back() == '\n') V.pop_back();
  return V;
}

std::vector<std::string> TmuxPane::Text() const {
  return Lines(Tmux({"capture-pane", "-p", "-t", "t"}).Out);
}

void TmuxPane::Resize(int Cols, int Rows) const {
  Tmux({"resize-window", "-t", "t", "-x", std::to_string(Cols), "-y", std::to_string(Rows)});
}

int TmuxPane::Cols() const { return std::atoi(Var("#{pane_width}").c_str()); }
int TmuxPane::Rows() const { return std::atoi(Var("#{pane_height}").c_str()); }
