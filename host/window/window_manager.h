// Whether something on the desktop acts on SDL's fullscreen request. On
// X11 SDL only asks the window manager for it; with no manager running
// (a bare X server, a kiosk) nothing changes the window, while SDL lays out
// as if it had the whole screen. The window then makes itself fullscreen
// by moving and sizing itself over the screen.
#pragma once

#include <SDL.h>

#include "host/window/sdl_library.h"

// True unless the window is on X11 with no window manager that announces
// itself on the root window (_NET_SUPPORTING_WM_CHECK) and lists
// _NET_WM_STATE_FULLSCREEN among what it supports (_NET_SUPPORTED).
bool ManagerDoesFullscreen(const SdlLibrary& Sdl, SDL_Window* Shown);
