#include "host/window/fullscreen.h"

#include <cstdio>

#include "host/text/quote.h"
#include "host/window/window_manager.h"

namespace {

void CannotSwitch(const SdlLibrary& Sdl) {
  std::fprintf(stderr, "shadowcube: cannot switch fullscreen: %s\n",
               Quote(Sdl.GetError(), Quoting::Bare).c_str());
}

}  // namespace

void Fullscreen::Toggle(const SdlLibrary& Sdl, SDL_Window* Window) {
  const bool On = (Sdl.GetWindowFlags(Window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (Own_ || (!On && !ManagerDoesFullscreen(Sdl, Window))) return ToggleOwn(Sdl, Window);
  if (Sdl.SetWindowFullscreen(Window, On ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    CannotSwitch(Sdl);
}

void Fullscreen::ToggleOwn(const SdlLibrary& Sdl, SDL_Window* Window) {
  if (Own_) {
    Own_ = false;
    Sdl.SetWindowSize(Window, Windowed_.w, Windowed_.h);
    Sdl.SetWindowPosition(Window, Windowed_.x, Windowed_.y);
    return;
  }
  SDL_Rect Screen{0, 0, 0, 0};
  const int Display = Sdl.GetWindowDisplayIndex(Window);
  if (Display < 0 || Sdl.GetDisplayBounds(Display, &Screen) != 0) return CannotSwitch(Sdl);
  Sdl.GetWindowPosition(Window, &Windowed_.x, &Windowed_.y);
  Sdl.GetWindowSize(Window, &Windowed_.w, &Windowed_.h);
  Sdl.SetWindowPosition(Window, Screen.x, Screen.y);
  Sdl.SetWindowSize(Window, Screen.w, Screen.h);
  Sdl.RaiseWindow(Window);
  Own_ = true;
}
