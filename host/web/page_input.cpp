#include "host/web/page_input.h"

#include <emscripten.h>

#include "host/input/pointer_steps.h"
#include "host/web/page_keys.h"
#include "pc/keyboard_buffer.h"
#include "pc/keys.h"

namespace {

KeyboardBuffer Typed;
PointerSteps Steps;

// Longer than any name a browser gives a key.
constexpr int kNameRoom = 64;
char KeyCode[kNameRoom], KeyKey[kNameRoom];

// Gesture steps wait for room in the buffer rather than being dropped, so
// that a fast drag turns as far as the hand went.
void PassSteps() { Steps.PassTo(Typed); }

}  // namespace

int TakeScanCode() { return Typed.MidKeystroke() ? shadowcube_take_key() : -1; }

extern "C" {

EMSCRIPTEN_KEEPALIVE char* shadowcube_key_code() { return KeyCode; }
EMSCRIPTEN_KEEPALIVE char* shadowcube_key_key() { return KeyKey; }
EMSCRIPTEN_KEEPALIVE int shadowcube_name_room() { return kNameRoom; }

EMSCRIPTEN_KEEPALIVE const char* shadowcube_key_down(int Held, int Button) {
  KeyCode[kNameRoom - 1] = KeyKey[kNameRoom - 1] = '\0';
  const PageKey K = PageKeyDown(KeyCode, KeyKey, Held != 0,
                                Button != 0 ? PageKeySource::Button : PageKeySource::Keyboard);
  switch (K.Role) {
    case PageKeyRole::Browser: return "";
    case PageKeyRole::Deliver:
      if (K.Count == 1 && K.Codes[0] == kKeyEsc)
        Steps.PutEscAhead(Typed);
      else
        Typed.Push(K.Codes, K.Count);
      return "program";
    case PageKeyRole::ShowDepth: return "depth";
    case PageKeyRole::ShowLight: return "light";
    case PageKeyRole::Help: return "help";
    case PageKeyRole::Escape: return "escape";
    case PageKeyRole::Inspect: return "inspect";
  }
  return "";
}

EMSCRIPTEN_KEEPALIVE void shadowcube_drag(int Dx, int Dy, int Width) {
  Steps.Drag(Dx, Dy, Width);
  PassSteps();
}

EMSCRIPTEN_KEEPALIVE void shadowcube_pinch(int Change, int Width) {
  Steps.Pinch(Change, Width);
  PassSteps();
}

EMSCRIPTEN_KEEPALIVE void shadowcube_gesture_restart() { Steps.EndDrag(); }

EMSCRIPTEN_KEEPALIVE void shadowcube_wheel(double Notches, int Distance) {
  Steps.Wheel(Notches, Distance != 0 ? WheelMeans::Distance : WheelMeans::Focal);
  PassSteps();
}

EMSCRIPTEN_KEEPALIVE int shadowcube_take_key() {
  const int Code = Typed.Take();
  PassSteps();
  return Code;
}

}  // extern "C"
