// What a key pressed on the web page means to the program: the key codes a
// PC keyboard gives for it, as the window's and the terminal's keys give
// them, or one of the page's own keys (F1 and ? the help, F2 the depth
// buffer, F3 the light buffer, F4 the inspector), which the program never
// sees. A key is named as the browser's KeyboardEvent names it: Code the
// key's place ("ArrowLeft", "KeyH", "Numpad4"), Key what it gives
// ("ArrowLeft", "h", "H"); the page's buttons name their key by Key alone.
// Esc on the keyboard is a reflex in a browser (it leaves fullscreen,
// closes what is open): it closes the page's help and never ends the
// program, which only the Esc button does. A pure function, tested without
// a browser.
#pragma once

#include <cstdint>
#include <string_view>

enum class PageKeyRole : std::uint8_t {
  Browser,    // not the program's: the browser keeps it (it may scroll the page)
  Deliver,    // Codes[0..Count) go to the program
  ShowDepth,  // F2: the depth buffer in place of the picture, or back
  ShowLight,  // F3: the light buffer in place of the picture, or back
  Inspect,    // F4: the inspector on or off
  Help,       // F1, ?: the keys and gestures over the picture, or back
  Escape,     // Esc on the keyboard: closes the help, if it is shown
};

// Where a key comes from: the keyboard, or one of the page's buttons.
enum class PageKeySource : std::uint8_t { Keyboard, Button };

struct PageKey {
  PageKeyRole Role = PageKeyRole::Browser;
  std::uint8_t Codes[2] = {0, 0};  // a key without a character: 0, scan code
  std::uint8_t Count = 0;
};

// Held: Ctrl, Alt or Meta is down; such keys are the browser's.
PageKey PageKeyDown(std::string_view Code, std::string_view Key, bool Held,
                    PageKeySource From = PageKeySource::Keyboard);
