// The window's events as the program's keys. Keys typed and the pointer's
// gestures go into a keyboard buffer as the PC gave them: the keys through
// key_map.h, drags and wheel turns as the view keys they stand for
// (host/input/pointer_steps.h); Ctrl-C is SIGINT, as in a terminal; ? typed
// is the help, as F1 is, and reaches the program no more than F1 does. Everything else an
// event asks for (the window's own keys, the desktop's redraws) comes back
// as an action for the window.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "host/input/pointer_steps.h"
#include "host/show/pixel_aspect.h"
#include "host/window/sdl_library.h"
#include "pc/keyboard_buffer.h"

enum class WindowAction {
  None,
  Redraw,          // the window was uncovered, resized or lost its targets
  RemakeTextures,  // the renderer's device was reset
  Fullscreen,      // F11, Alt+Enter
  Screenshot,      // F12
  Record,          // F9
  ShowDepth,       // F2
  ShowLight,       // F3
  Help,            // F1 and ?
  Inspect,         // F4
  Mark,            // inspecting: a click on the picture (MarkX, MarkY)
  StepBack,        // inspecting: [
  StepOn,          // inspecting: ]
};

class WindowInput {
 public:
  // The window whose events these are, whose pictures have Aspect's pixels
  // (drags are measured against the picture's width).
  void Open(const SdlLibrary& Sdl, SDL_Window* Window, PixelAspect Aspect);

  WindowAction Handle(const SDL_Event& E);
  // The next key code, or -1 when none is waiting.
  int Take();
  // Closing the window reads as Esc, so that the program ends in its own
  // order; keys typed and not yet read are dropped.
  void Close();
  bool Closed() const { return Closed_; }
  // While inspecting, a click marks a pixel rather than starting a drag,
  // and [ and ] step (the program sees neither).
  void SetInspecting(bool On) { Inspecting_ = On; }
  // Where the last Mark was, in the window's units.
  int MarkX() const { return MarkX_; }
  int MarkY() const { return MarkY_; }

 private:
  WindowAction HandleKey(const SDL_KeyboardEvent& K);
  void HandlePointer(const SDL_Event& E);
  bool Push(const std::uint8_t* Codes, int Count);
  void FeedPointerSteps();
  int PictureWidth() const;

  const SdlLibrary* Sdl_ = nullptr;
  SDL_Window* Window_ = nullptr;
  PixelAspect Aspect_ = PixelAspect::Vga;
  // Keys typed ahead of the program, as many as the PC kept, so that a
  // held key does not run on for long after it is let go.
  KeyboardBuffer Pending_;
  PointerSteps Pointer_;
  bool Dragging_ = false;
  int PointerX_ = 0, PointerY_ = 0;  // where the drag's last motion ended
  // The modifiers as of the last event read: SDL's own state runs ahead of
  // the events still queued (a Ctrl let go after a wheel turn).
  std::uint16_t Mods_ = 0;
  bool DropText_ = false;
  bool Closed_ = false;
  bool Inspecting_ = false;
  int MarkX_ = 0, MarkY_ = 0;
};
