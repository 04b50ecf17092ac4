// The title as the window shows it: the text WindowTitle composes
// (title.h), set on the window whenever it changes.
#pragma once

#include <SDL.h>

#include <string>

#include "host/window/sdl_library.h"
#include "host/window/title.h"

class TitleBar {
 public:
  WindowTitle& Parts() { return Parts_; }
  // Sets the window's title to the parts' text, if that is new.
  void Show(const SdlLibrary& Sdl, SDL_Window* Window);

 private:
  WindowTitle Parts_;
  std::string Shown_ = "shadowcube";  // the title the window was made with
};
