#include "host/window/window_input.h"

#include <cstring>

#include "host/process/exit_signals.h"
#include "host/window/key_map.h"
#include "host/window/layout.h"
#include "pc/keys.h"

namespace {

constexpr std::uint8_t kCtrlC = 3;

}  // namespace

void WindowInput::Open(const SdlLibrary& Sdl, SDL_Window* Window, PixelAspect Aspect) {
  Sdl_ = &Sdl;
  Window_ = Window;
  Aspect_ = Aspect;
}

WindowAction WindowInput::Handle(const SDL_Event& E) {
  switch (E.type) {
    case SDL_QUIT: Close(); break;
    case SDL_WINDOWEVENT:
      switch (E.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Close(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Mods_ = static_cast<std::uint16_t>(Sdl_->GetModState());
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: return WindowAction::Redraw;
        default: break;
      }
      break;
    case SDL_KEYDOWN: return HandleKey(E.key);
    case SDL_KEYUP: Mods_ = E.key.keysym.mod; break;
    case SDL_MOUSEBUTTONDOWN:
      if (Inspecting_ && E.button.button == SDL_BUTTON_LEFT) {
        MarkX_ = E.button.x;
        MarkY_ = E.button.y;
        return WindowAction::Mark;
      }
      HandlePointer(E);
      break;
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: HandlePointer(E); break;
    case SDL_TEXTINPUT:
      if (DropText_) {
        DropText_ = false;
      } else if (std::strcmp(E.text.text, "?") == 0) {
        return WindowAction::Help;
      } else if (!Closed_) {
        const auto Codes = TextToCodes(E.text.text);
        for (const std::uint8_t Code : Codes) Push(&Code, 1);
      }
      break;
    case SDL_RENDER_TARGETS_RESET: return WindowAction::Redraw;
    case SDL_RENDER_DEVICE_RESET: return WindowAction::RemakeTextures;
    default: break;
  }
  return WindowAction::None;
}

WindowAction WindowInput::HandleKey(const SDL_KeyboardEvent& K) {
  Mods_ = K.keysym.mod;
  if (Inspecting_ && (K.keysym.sym == SDLK_LEFTBRACKET || K.keysym.sym == SDLK_RIGHTBRACKET) &&
      (K.keysym.mod & (KMOD_CTRL | KMOD_ALT)) == 0) {
    DropText_ = true;  // its character is the inspector's too
    return K.keysym.sym == SDLK_LEFTBRACKET ? WindowAction::StepBack : WindowAction::StepOn;
  }
  const KeyAction A = MapKeyDown(K.keysym.scancode, K.keysym.sym, K.keysym.mod);
  DropText_ = A.DropText;
  if (A.Role == KeyRole::Deliver) {
    if (!Closed_ && A.Count > 0) Push(A.Codes, A.Count);
    return WindowAction::None;
  }
  // The window's own keys act once a press, not again as the key repeats.
  if (K.repeat) return WindowAction::None;
  switch (A.Role) {
    case KeyRole::Fullscreen: return WindowAction::Fullscreen;
    case KeyRole::Screenshot: return WindowAction::Screenshot;
    case KeyRole::Record: return WindowAction::Record;
    case KeyRole::ShowDepth: return WindowAction::ShowDepth;
    case KeyRole::ShowLight: return WindowAction::ShowLight;
    case KeyRole::Help: return WindowAction::Help;
    case KeyRole::Inspect: return WindowAction::Inspect;
    case KeyRole::Deliver:
    case KeyRole::Text: break;
  }
  return WindowAction::None;
}

// A drag with the left button and the wheel, as view keys (host/input/pointer_steps.h).
void WindowInput::HandlePointer(const SDL_Event& E) {
  if (Closed_) return;
  switch (E.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (E.button.button != SDL_BUTTON_LEFT) break;
      Dragging_ = true;
      PointerX_ = E.button.x;
      PointerY_ = E.button.y;
      Pointer_.EndDrag();
      break;
    case SDL_MOUSEBUTTONUP:
      if (E.button.button != SDL_BUTTON_LEFT) break;
      Dragging_ = false;
      Pointer_.EndDrag();
      break;
    case SDL_MOUSEMOTION:
      if (!Dragging_) break;
      Pointer_.Drag(E.motion.x - PointerX_, E.motion.y - PointerY_, PictureWidth());
      PointerX_ = E.motion.x;
      PointerY_ = E.motion.y;
      // Let go where the window could not see it.
      if ((E.motion.state & SDL_BUTTON_LMASK) == 0) {
        Dragging_ = false;
        Pointer_.EndDrag();
      }
      break;
    case SDL_MOUSEWHEEL: {
      // Shift+wheel moves nearer and farther; where the system makes it a
      // sideways turn, away from the user is to the left.
      const bool Shift = (Mods_ & KMOD_SHIFT) != 0;
      const float Notches = Shift && E.wheel.preciseY == 0 ? -E.wheel.preciseX : E.wheel.preciseY;
      Pointer_.Wheel(Notches, Shift ? WheelMeans::Distance : WheelMeans::Focal);
      break;
    }
    default: break;
  }
  FeedPointerSteps();
}

// The picture's width in the window's own units, those of the pointer.
int WindowInput::PictureWidth() const {
  int W = 0, H = 0;
  Sdl_->GetWindowSize(Window_, &W, &H);
  return FitPicture(W, H, Aspect_).W;
}

int WindowInput::Take() {
  const int Code = Pending_.Take();
  if (Code >= 0) FeedPointerSteps();
  return Code;
}

// Keys go in whole or not at all; false when the queue has no room.
bool WindowInput::Push(const std::uint8_t* Codes, int Count) {
  // Ctrl-C is SIGINT, as in a terminal (or Esc where SIGINT is ignored).
  if (Count == 1 && Codes[0] == kCtrlC) {
    if (!RaiseKeyboardInterrupt()) Close();
    return true;
  }
  if (Count == 1 && Codes[0] == kKeyEsc) {
    Pointer_.PutEscAhead(Pending_);
    return true;
  }
  return Pending_.Push(Codes, Count);
}

// Pointer steps wait for room in the queue rather than being dropped.
void WindowInput::FeedPointerSteps() { Pointer_.PassTo(Pending_); }

void WindowInput::Close() {
  if (Closed_) return;
  Closed_ = true;
  Pending_.Clear();
  Pending_.Push(kKeyEsc);
  Pointer_.Clear();
}
