// Sends a message to a window that is gone, as SDL's wakeup can be when its
// window is put away at that moment, and then makes another error on the
// window: with PassMessagesToWindowsGone in place the first must pass, the
// second reach the handler that was in place before.
//
//   x_late_message      (on $DISPLAY; status 0 when both hold)
#include <X11/Xlib.h>
#include <X11/Xproto.h>

#include <cstdio>

#include "host/window/x_errors.h"

namespace {

int Seen = 0;
int SeenRequest = 0;

int Record(Display*, XErrorEvent* E) {
  ++Seen;
  SeenRequest = E->request_code;
  return 0;
}

}  // namespace

int main() {
  Display* D = XOpenDisplay(nullptr);
  if (!D) {
    std::fputs("x_late_message: cannot open the display\n", stderr);
    return 2;
  }
  XSetErrorHandler(Record);
  if (!PassMessagesToWindowsGone()) {
    std::fputs("x_late_message: the error handler was not set\n", stderr);
    return 2;
  }
  const Window W = XCreateSimpleWindow(D, DefaultRootWindow(D), 0, 0, 16, 16, 0, 0, 0);
  XDestroyWindow(D, W);
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W;
  E.xclient.format = 32;
  XSendEvent(D, W, False, NoEventMask, &E);
  XSync(D, False);
  if (Seen != 0) {
    std::fputs("x_late_message: a message to a window gone went on as an error\n", stderr);
    return 1;
  }
  XMapWindow(D, W);
  XSync(D, False);
  if (Seen != 1 || SeenRequest != X_MapWindow) {
    std::fprintf(stderr, "x_late_message: mapping a window gone made %d errors, not one\n", Seen);
    return 1;
  }
  XCloseDisplay(D);
  return 0;
}
