#include "host/window/x_errors.h"

#include <SDL.h>

#include "host/window/xlib.h"

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

namespace {

XErrorHandler Before = nullptr;

int Handle(Display* D, XErrorEvent* E) {
  if (E->error_code == BadWindow && E->request_code == X_SendEvent) return 0;
  return Before ? Before(D, E) : 0;
}

}  // namespace

bool PassMessagesToWindowsGone() {
  // Once: a second time would take this handler for the one before it.
  static const bool Set = [] {
    const auto SetHandler = XlibFunction<decltype(&XSetErrorHandler)>("XSetErrorHandler");
    if (!SetHandler) return false;
    Before = SetHandler(Handle);
    return true;
  }();
  return Set;
}

#else

bool PassMessagesToWindowsGone() { return false; }

#endif
