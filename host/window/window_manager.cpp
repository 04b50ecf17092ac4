#include "host/window/window_manager.h"

#include <SDL_syswm.h>

#include "host/window/xlib.h"

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// The three Xlib calls, from the libX11 that SDL's X11 driver has loaded.
struct Xlib {
  decltype(&XInternAtom) InternAtom = nullptr;
  decltype(&XGetWindowProperty) GetWindowProperty = nullptr;
  decltype(&XFree) Free = nullptr;
};

const Xlib* LoadXlib() {
  static const Xlib L = [] {
    Xlib X;
    X.InternAtom = XlibFunction<decltype(X.InternAtom)>("XInternAtom");
    X.GetWindowProperty = XlibFunction<decltype(X.GetWindowProperty)>("XGetWindowProperty");
    X.Free = XlibFunction<decltype(X.Free)>("XFree");
    return X;
  }();
  return L.InternAtom && L.GetWindowProperty && L.Free ? &L : nullptr;
}

// The root window's property Name as a list of 32-bit items of Type; calls
// Each on every item until it returns true. False when the property is
// missing or of another type.
template <typename Visit>
bool RootProperty(const Xlib& X, Display* D, const char* Name, Atom Type, Visit Each) {
  const Atom Property = X.InternAtom(D, Name, True);
  if (Property == None) return false;
  Atom ActualType = None;
  int Format = 0;
  unsigned long Count = 0, After = 0;
  unsigned char* Data = nullptr;
  const int Got = X.GetWindowProperty(D, DefaultRootWindow(D), Property, 0, 4096, False, Type,
                                      &ActualType, &Format, &Count, &After, &Data);
  bool Found = false;
  if (Got == Success && ActualType == Type && Format == 32 && Data) {
    // Xlib hands out 32-bit items as longs.
    const auto* Items = reinterpret_cast<const unsigned long*>(Data);
    for (unsigned long i = 0; i < Count && !Found; ++i) Found = Each(Items[i]);
  }
  if (Data) X.Free(Data);
  return Found;
}

}  // namespace

bool ManagerDoesFullscreen(const SdlLibrary& Sdl, SDL_Window* Shown) {
  SDL_SysWMinfo Info;
  SDL_VERSION(&Info.version);
  if (Sdl.GetWindowWMInfo(Shown, &Info) != SDL_TRUE || Info.subsystem != SDL_SYSWM_X11) return true;
  const Xlib* X = LoadXlib();
  if (!X) return true;
  Display* D = Info.info.x11.display;
  const bool Manager = RootProperty(*X, D, "_NET_SUPPORTING_WM_CHECK", XA_WINDOW,
                                    [](unsigned long Id) { return Id != None; });
  if (!Manager) return false;
  const Atom Fullscreen = X->InternAtom(D, "_NET_WM_STATE_FULLSCREEN", True);
  return Fullscreen != None && RootProperty(*X, D, "_NET_SUPPORTED", XA_ATOM,
                                            [&](unsigned long A) { return A == Fullscreen; });
}

#else

bool ManagerDoesFullscreen(const SdlLibrary&, SDL_Window*) { return true; }

#endif
