// Fullscreen on and off (F11, Alt+Enter). Where a window manager acts on
// SDL's request the window asks for it; without one (window_manager.h) the
// window moves and sizes itself over the whole screen, and back to where it
// was.
#pragma once

#include <SDL.h>

#include "host/window/sdl_library.h"

class Fullscreen {
 public:
  // Asks the window each time whether it is fullscreen: the desktop may
  // have changed it. Says on standard error when it cannot switch.
  void Toggle(const SdlLibrary& Sdl, SDL_Window* Window);

 private:
  void ToggleOwn(const SdlLibrary& Sdl, SDL_Window* Window);

  // Fullscreen made by the window itself; Windowed_ is where it was before.
  bool Own_ = false;
  SDL_Rect Windowed_{0, 0, 0, 0};
};
