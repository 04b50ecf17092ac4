#include "host/window/title_bar.h"

#include <clocale>
#include <utility>

// On X11 SDL passes the title through Xlib's UTF-8 conversion, which fails
// in the C locale the program runs in: the title's properties would then
// hold the UTF-8 bytes as Latin-1 text, and no UTF-8 name. The character
// locale is C.UTF-8 for the moment of the call.
void TitleBar::Show(const SdlLibrary& Sdl, SDL_Window* Window) {
  std::string Text = Parts_.Text();
  if (Text == Shown_ || !Window) return;
  const char* Was = std::setlocale(LC_CTYPE, nullptr);
  const std::string Saved = Was ? Was : "C";
  const bool Switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Sdl.SetWindowTitle(Window, Text.c_str());
  if (Switched) std::setlocale(LC_CTYPE, Saved.c_str());
  Shown_ = std::move(Text);
}
