#include "host/window/display_connection.h"

#include <SDL_syswm.h>

#include <atomic>

#include "host/window/xlib.h"

namespace {

std::atomic<bool> Lost{false};

}  // namespace

bool DisplayConnectionLost() { return Lost.load(); }

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

using ExitHandler = void (*)(Display*, void*);
using SetExitHandler = void (*)(Display*, ExitHandler, void*);
using IOErrorHandler = int (*)(Display*);
using SetIOErrorHandler = IOErrorHandler (*)(IOErrorHandler);

// Called first: says nothing (the back end says what was lost).
int Quiet(Display*) { return 0; }

// Called in place of exit(1): the call that found the broken connection
// returns, and so does every later one.
void KeepGoing(Display*, void*) { Lost.store(true); }

}  // namespace

void WatchDisplayConnection(const SdlLibrary& Sdl, SDL_Window* Shown) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (Sdl.GetWindowWMInfo(Shown, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11) return;
  const auto SetExit = XlibFunction<SetExitHandler>("XSetIOErrorExitHandler");
  const auto SetError = XlibFunction<SetIOErrorHandler>("XSetIOErrorHandler");
  // Without the exit handler Xlib would still end the process, after the
  // message: its own message then stays.
  if (!SetExit || !SetError) return;
  SetError(Quiet);
  SetExit(Info.info.x11.display, KeepGoing, nullptr);
}

#else

void WatchDisplayConnection(const SdlLibrary&, SDL_Window*) {}

#endif
