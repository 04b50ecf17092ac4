// The desktop window back end, on SDL2: shows each frame through the
// palette, scaled to the window with the shape of a VGA screen (or square
// pixels), and hands out the keys typed into it as the DOS console did,
// with drags and wheel turns as the view keys they stand for
// (host/input/pointer_steps.h). The title says where the viewer is. F2 and F3 show
// the depth and the light buffer in place of the picture, named in the
// title (the same key again shows the picture). F11 and Alt+Enter toggle
// fullscreen (also without a window manager). F12 asks for the view as a
// file and F9 for a recording of the views, which the console's file
// keeper writes (pc/console.h; F12 and F9 keep the picture, whatever is
// shown): the title says what it tells of them for a few seconds, and
// while it records. Closing the window reads as Esc. Waiting for a key
// sleeps in SDL's event wait and costs no CPU.
#pragma once

#include <memory>
#include <string>

#include "host/show/backend_settings.h"
#include "pc/backend.h"

// True when there is a desktop session to open a window on: DISPLAY or
// WAYLAND_DISPLAY is set, or SDL_VIDEODRIVER names a driver.
bool DesktopSessionPresent();

// True when SDL2 can be loaded, with every function the window needs.
bool WindowLibraryLoads();

// Opens the window at S.Scale times 320x200 (0: the largest that fits the
// desktop), with S.Aspect's pixels, never larger than the desktop's usable
// area and centred on it (layout.h's FirstWindow). Returns nullptr with a one-line message when no
// window can be opened, also when SDL has only its offscreen or dummy
// driver.
std::unique_ptr<Backend> OpenWindowBackend(const BackendSettings& S, std::string& Error);
