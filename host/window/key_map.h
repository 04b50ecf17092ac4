// What a key pressed in the window means to the program: the key codes a PC
// keyboard gives for it through the DOS console read, or one of the
// window's own keys (F1 help, F2 depth buffer, F3 light buffer, F11 and
// Alt+Enter fullscreen, F12 screenshot, F9 recording), which the program
// never sees. (? is the help too: it comes as text, window_input.h.)
// Pure functions of SDL's key data, so that they are tested without a
// display.
#pragma once

#include <SDL_keycode.h>
#include <SDL_scancode.h>

#include <cstdint>
#include <string_view>
#include <vector>

enum class KeyRole {
  Deliver,     // Codes[0..Count) go to the program (Count may be 0)
  Text,        // nothing now: the character comes as text input
  Fullscreen,  // F11, Alt+Enter
  Screenshot,  // F12
  Record,      // F9: start or stop recording a GIF
  ShowDepth,   // F2: the depth buffer in place of the picture, or back
  ShowLight,   // F3: the light buffer in place of the picture, or back
  Help,        // F1: the keys' help over the picture, or back
  Inspect,     // F4: the inspector on or off
};

struct KeyAction {
  KeyRole Role = KeyRole::Text;
  std::uint8_t Codes[2] = {0, 0};  // a key without a character: 0, scan code
  std::uint8_t Count = 0;
  // The press may also produce text input (a keypad digit, Alt+letter) that
  // must not be delivered a second time.
  bool DropText = false;
};

// A key press: SDL's physical key, the layout's key and the modifier state
// (KMOD_*, Num Lock included).
KeyAction MapKeyDown(SDL_Scancode Scan, SDL_Keycode Sym, std::uint16_t Mod);

// Text input (UTF-8) as PC character codes: ASCII as is, other characters
// through code page 437; characters that page lacks are dropped.
std::vector<std::uint8_t> TextToCodes(std::string_view Utf8);

// The code page 437 code of a Unicode character, or -1.
int CodePage437(char32_t C);
