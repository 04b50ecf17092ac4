// The connection to the X server, as a window that can be lost. Xlib's own
// answer to a connection that breaks (the server ends, or is killed) is to
// print its message and end the process with exit(1), from within whatever
// call found out: no screenshot, no GIF, no F9 recording written, the
// exit signals' order skipped. libX11 since 1.7 lets a program have that
// call return instead (XSetIOErrorExitHandler, on the display SDL opened):
// the display is dead from then on, every later call on it returns at
// once, and the window back end ends the program as for a lost window.
// SDL loads libX11 itself (with its X11 driver, at run time), so its
// functions are looked up there. With an older libX11, or on Wayland,
// nothing changes.
#pragma once

#include <SDL.h>

#include "host/window/sdl_library.h"

// Watches the connection of Shown's display, when it is on X11.
void WatchDisplayConnection(const SdlLibrary& Sdl, SDL_Window* Shown);

// True once the connection to the display has broken: nothing may be
// drawn or asked of the display any more, nor SDL's video put away.
bool DisplayConnectionLost();
