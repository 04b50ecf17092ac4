#include "host/window/title.h"

#include <utility>

void WindowTitle::Set(TitlePart Part, std::string Text) {
  Parts_[static_cast<std::size_t>(Part)] = {std::move(Text), false, {}};
}

void WindowTitle::SetUntil(TitlePart Part, std::string Text, Clock::time_point Until) {
  Parts_[static_cast<std::size_t>(Part)] = {std::move(Text), true, Until};
}

bool WindowTitle::Expire(Clock::time_point Now) {
  bool Changed = false;
  for (Slot& S : Parts_) {
    if (S.Expires && Now >= S.Until) {
      Changed = Changed || !S.Text.empty();
      S = {};
    }
  }
  return Changed;
}

std::string WindowTitle::Text() const {
  // UTF-8; the window sets it under a UTF-8 character locale, without
  // which X11 would lose what lies outside ASCII.
  std::string Title;
  for (std::size_t i = 0; i < static_cast<std::size_t>(TitlePart::Help); ++i)
    if (!Parts_[i].Text.empty()) Title += Parts_[i].Text + " - ";
  Title += "shadowcube";
  if (const std::string& Help = Parts_[static_cast<std::size_t>(TitlePart::Help)].Text;
      !Help.empty())
    Title += " - " + Help;
  return Title;
}
