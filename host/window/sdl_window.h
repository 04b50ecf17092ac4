// SDL's video, the window and its renderer, for the window back end: SDL
// loaded when a window is asked for (sdl_library.h) and started on the
// desktop's own drivers only, the window first placed on the desktop's
// usable area, and all of it put away again in the reverse order.
#pragma once

#include <SDL.h>

#include <string>

#include "host/show/pixel_aspect.h"
#include "host/window/sdl_library.h"

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // On a desktop session (DesktopSessionPresent, window_backend.h), opens
  // the window at Scale times 320x200 (0: the largest that fits the
  // desktop) with Aspect's pixels, never larger than the desktop's usable
  // area and centred on it (layout.h's FirstWindow), titled "shadowcube".
  // On failure returns false with a one-line message, also when SDL has
  // only its offscreen or dummy driver.
  bool Open(int Scale, PixelAspect Aspect, std::string& Error);
  // Then the renderer that draws in it, once the window's title is up;
  // false with a one-line message.
  bool MakeRenderer(std::string& Error);

  // True when the window's drawing area is larger than the program draws
  // in (layout.h's kLargestOutputSide), which a window manager's or a
  // user's resize can make it: the window is then asked back to that size
  // and must not be drawn until a resize says it has come back.
  bool BringWithinLargest();

  const SdlLibrary& Sdl() const { return *Sdl_; }
  SDL_Window* Window() const { return Window_; }
  SDL_Renderer* Renderer() const { return Renderer_; }

 private:
  const SdlLibrary* Sdl_ = nullptr;
  bool VideoUp_ = false;
  SDL_Window* Window_ = nullptr;
  SDL_Renderer* Renderer_ = nullptr;
};
