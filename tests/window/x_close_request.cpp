// Asks an X window to close, as a window manager's close button does: a
// WM_DELETE_WINDOW message. The tests run under Xvfb, where there is no
// window manager.
//
//   x_close_request WINDOW-ID
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: x_close_request WINDOW-ID\n", stderr);
    return 2;
  }
  Display* D = XOpenDisplay(nullptr);
  if (!D) {
    std::fputs("x_close_request: cannot open the display\n", stderr);
    return 2;
  }
  const Window W = std::strtoul(argv[1], nullptr, 0);
  XEvent E{};
  E.xclient.type = ClientMessage;
  E.xclient.window = W;
  E.xclient.message_type = XInternAtom(D, "WM_PROTOCOLS", False);
  E.xclient.format = 32;
  E.xclient.data.l[0] = static_cast<long>(XInternAtom(D, "WM_DELETE_WINDOW", False));
  E.xclient.data.l[1] = CurrentTime;
  const Status Sent = XSendEvent(D, W, False, NoEventMask, &E);
  XSync(D, False);
  XCloseDisplay(D);
  return Sent ? 0 : 1;
}
