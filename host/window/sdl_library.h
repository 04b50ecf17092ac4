// SDL2, loaded only when a window is asked for. Linking libSDL2 would have
// the dynamic loader map it and the ~50 libraries it depends on (X11,
// Wayland, sound) at every start, headless runs too, where that loading is
// most of the run's time. The window back end calls SDL through this table
// of the functions it uses; SDL's headers still give the types, constants
// and the functions' signatures.
#pragma once

#include <SDL.h>

#include <string>

// SDL_syswm.h would bring X11's macros (None, Status, True...) into every
// file that calls SDL: its one function is declared here, and only the
// files that read the window's X11 details include the header.
struct SDL_SysWMinfo;
extern "C" SDL_bool SDL_GetWindowWMInfo(SDL_Window* window, SDL_SysWMinfo* info);

// The SDL functions the window back end calls, without their SDL_ prefix
// (a list, kept in rows by hand).
// clang-format off
#define SHADOWCUBE_SDL_FUNCTIONS(X)                                                            \
  X(ClearError) X(CreateRenderer) X(CreateTexture) X(CreateWindow) X(DestroyRenderer)          \
  X(DestroyTexture) X(DestroyWindow) X(GetCurrentVideoDriver) X(GetDisplayBounds)              \
  X(GetDisplayUsableBounds) X(GetError) X(GetModState) X(GetRendererInfo)                      \
  X(GetRendererOutputSize) X(GetWindowDisplayIndex) X(GetWindowFlags) X(GetWindowPosition)     \
  X(GetWindowSize) X(GetWindowWMInfo) X(InitSubSystem) X(PollEvent) X(QueryTexture) X(Quit)    \
  X(QuitSubSystem) X(RaiseWindow) X(RenderClear) X(RenderCopy) X(RenderPresent)                \
  X(RenderTargetSupported) X(SetHint) X(SetRenderDrawColor) X(SetRenderTarget)                 \
  X(SetTextureScaleMode) X(SetWindowFullscreen) X(SetWindowMinimumSize) X(SetWindowPosition)   \
  X(SetWindowMaximumSize) X(SetWindowSize) X(SetWindowTitle) X(StartTextInput) X(UpdateTexture) X(WaitEventTimeout)
// clang-format on

struct SdlLibrary {
#define SHADOWCUBE_SDL_MEMBER(Name) decltype(&SDL_##Name) Name = nullptr;
  SHADOWCUBE_SDL_FUNCTIONS(SHADOWCUBE_SDL_MEMBER)
#undef SHADOWCUBE_SDL_MEMBER
};

// The shared library's name, as the libsdl2 package installs it.
inline constexpr const char* kSdlLibraryName = "libSDL2-2.0.so.0";

// Loads SDL2 and looks up every function, the first time it is called; the
// library stays loaded to the end of the program. Returns nullptr and a
// one-line reason (no "cannot open a window: " in front) when SDL2 is not
// there or lacks a function; later calls give the same answer.
const SdlLibrary* LoadSdlLibrary(std::string& Error);
