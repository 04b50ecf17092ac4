#include "host/window/sdl_window.h"

#include <cstdlib>

#include "host/show/backend_settings.h"
#include "host/text/quote.h"
#include "host/window/display_connection.h"
#include "host/window/layout.h"
#include "pc/screen_size.h"

namespace {

bool HasEnv(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value && *Value;
}

}  // namespace

SdlWindow::~SdlWindow() {
  // A display whose connection broke cannot be talked to: what SDL holds
  // goes with the process.
  if (!Sdl_ || DisplayConnectionLost()) return;
  if (Renderer_) Sdl_->DestroyRenderer(Renderer_);
  if (Window_) Sdl_->DestroyWindow(Window_);
  if (VideoUp_) Sdl_->QuitSubSystem(SDL_INIT_VIDEO);
  Sdl_->Quit();
}

bool SdlWindow::Open(int Scale, PixelAspect Aspect, std::string& Error) {
  Sdl_ = LoadSdlLibrary(Error);
  if (!Sdl_) {
    Error = "cannot open a window: " + Error + kHeadlessHint;
    return false;
  }
  // The program sits waiting for keys most of the time: let the screen
  // saver run, and leave the desktop's compositor alone.
  Sdl_->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  Sdl_->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Signals end the program as they do without a window
  // (host/process/exit_signals.h), not as a quit event that would read as
  // Esc.
  Sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the desktop's own drivers: SDL would otherwise go on to drivers
  // that show nothing or take over the console. SDL_VIDEODRIVER overrides.
  const bool X = HasEnv("DISPLAY"), Wayland = HasEnv("WAYLAND_DISPLAY");
  Sdl_->SetHint(SDL_HINT_VIDEODRIVER, X && Wayland ? "x11,wayland" : X ? "x11" : "wayland");
  if (Sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (HasEnv("SDL_VIDEODRIVER"))
      Error = "cannot open a window: " + Quote(Sdl_->GetError(), Quoting::Bare);
    else if (X)
      Error = "cannot open a window: cannot connect to display " + Quote(std::getenv("DISPLAY"));
    else
      Error = "cannot open a window: cannot connect to Wayland display " +
              Quote(std::getenv("WAYLAND_DISPLAY"));
    Error += kHeadlessHint;
    return false;
  }
  VideoUp_ = true;
  const std::string Driver = Sdl_->GetCurrentVideoDriver() ? Sdl_->GetCurrentVideoDriver() : "";
  if (Driver == "offscreen" || Driver == "dummy") {
    Error =
        "cannot open a window: no display (SDL video driver " + Quote(Driver) + " shows nothing)";
    Error += kHeadlessHint;
    return false;
  }

  // On the desktop's usable area, whatever the scale asks.
  SDL_Rect Usable{0, 0, 0, 0};
  if (Sdl_->GetDisplayUsableBounds(0, &Usable) != 0) Usable = SDL_Rect{0, 0, 0, 0};
  const PictureRect First = FirstWindow(Scale, Aspect, {Usable.x, Usable.y, Usable.w, Usable.h});
  const bool Placed = Usable.w > 0 && Usable.h > 0;
  Window_ = Sdl_->CreateWindow("shadowcube", Placed ? First.X : SDL_WINDOWPOS_CENTERED,
                               Placed ? First.Y : SDL_WINDOWPOS_CENTERED, First.W, First.H,
                               SDL_WINDOW_RESIZABLE);
  if (!Window_) {
    Error = "cannot open a window: " + Quote(Sdl_->GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  Sdl_->SetWindowMinimumSize(Window_, kScreenWidth / 4, kScreenHeight / 4);
  // SDL holds its own resizes (fullscreen without a window manager) to
  // it; a larger one from outside is undone by BringWithinLargest.
  Sdl_->SetWindowMaximumSize(Window_, kLargestOutputSide, kLargestOutputSide);
  return true;
}

bool SdlWindow::MakeRenderer(std::string& Error) {
  Renderer_ = Sdl_->CreateRenderer(Window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!Renderer_) Renderer_ = Sdl_->CreateRenderer(Window_, -1, 0);
  if (!Renderer_) {
    Error = "cannot draw in the window: " + Quote(Sdl_->GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  return true;
}

bool SdlWindow::BringWithinLargest() {
  int OutW = 0, OutH = 0;
  if (Sdl_->GetRendererOutputSize(Renderer_, &OutW, &OutH) != 0) return false;
  if (OutW <= kLargestOutputSide && OutH <= kLargestOutputSide) return false;
  int W = 0, H = 0;
  Sdl_->GetWindowSize(Window_, &W, &H);
  BoundWindowSize(OutW, OutH, W, H);
  Sdl_->SetWindowSize(Window_, W, H);
  return true;
}
