// The page's keys as the browser names them, to the PC's key codes: the
// keys that move the view wherever they are on the keyboard, characters as
// their codes, F1, ?, F2, F3, F4 and Esc for the page (the Esc button for
// the program), and everything else for the browser.
#include "host/web/page_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pc/keys.h"

namespace {

TEST(PageKeys, BrowserNamesGiveThePcCodes) {
  const struct {
    const char* Code;
    const char* Key;
    bool Held;
    PageKeyRole Role;
    std::vector<int> Codes;
    PageKeySource From = PageKeySource::Keyboard;
  } Cases[] = {
      {"ArrowLeft", "ArrowLeft", false, PageKeyRole::Deliver, {kExtendedKey, kScanLeft}},
      {"ArrowRight", "ArrowRight", false, PageKeyRole::Deliver, {kExtendedKey, kScanRight}},
      {"ArrowUp", "ArrowUp", false, PageKeyRole::Deliver, {kExtendedKey, kScanUp}},
      {"ArrowDown", "ArrowDown", false, PageKeyRole::Deliver, {kExtendedKey, kScanDown}},
      {"PageUp", "PageUp", false, PageKeyRole::Deliver, {kExtendedKey, kScanPageUp}},
      {"PageDown", "PageDown", false, PageKeyRole::Deliver, {kExtendedKey, kScanPageDown}},
      {"Enter", "Enter", false, PageKeyRole::Deliver, {kKeyEnter}},
      {"NumpadEnter", "Enter", false, PageKeyRole::Deliver, {kKeyEnter}},
      // Esc on the keyboard is the page's (it closes the help); the Esc
      // button is the program's, and ends it.
      {"Escape", "Escape", false, PageKeyRole::Escape, {}},
      {"", "Escape", false, PageKeyRole::Escape, {}},
      {"", "Escape", false, PageKeyRole::Deliver, {kKeyEsc}, PageKeySource::Button},
      // F1 and ? are the help, on the keyboard.
      {"F1", "F1", false, PageKeyRole::Help, {}},
      {"Slash", "?", false, PageKeyRole::Help, {}},
      {"F2", "F2", false, PageKeyRole::ShowDepth, {}, PageKeySource::Button},
      // The keypad with Num Lock off names the arrow in Key only; with it
      // on, the digit is a character.
      {"Numpad4", "ArrowLeft", false, PageKeyRole::Deliver, {kExtendedKey, kScanLeft}},
      {"Numpad9", "PageUp", false, PageKeyRole::Deliver, {kExtendedKey, kScanPageUp}},
      {"Numpad4", "4", false, PageKeyRole::Deliver, {'4'}},
      {"NumpadAdd", "+", false, PageKeyRole::Deliver, {kKeyPlus}},
      // Characters by what they type, not by their place: "H" is Up's
      // scan code as a character, "h" is not.
      {"KeyH", "H", false, PageKeyRole::Deliver, {'H'}},
      {"KeyH", "h", false, PageKeyRole::Deliver, {'h'}},
      {"Space", " ", false, PageKeyRole::Deliver, {' '}},
      {"Backquote", "~", false, PageKeyRole::Deliver, {'~'}},
      // No code: an on-screen keyboard, or one of the page's buttons.
      {"", "ArrowUp", false, PageKeyRole::Deliver, {kExtendedKey, kScanUp}},
      {"", "-", false, PageKeyRole::Deliver, {kKeyMinus}, PageKeySource::Button},
      // A name in Key counts only on the keypad or without a code.
      {"KeyA", "ArrowUp", false, PageKeyRole::Browser, {}},
      {"F2", "F2", false, PageKeyRole::ShowDepth, {}},
      {"F3", "F3", false, PageKeyRole::ShowLight, {}},
      {"F4", "F4", false, PageKeyRole::Inspect, {}},
      // The browser's: other keys, characters beyond ASCII, and every key
      // with Ctrl, Alt or Meta.
      {"F5", "F5", false, PageKeyRole::Browser, {}},
      {"End", "End", false, PageKeyRole::Browser, {}},
      {"Tab", "Tab", false, PageKeyRole::Browser, {}},
      {"KeyE", "\xc3\xa9", false, PageKeyRole::Browser, {}},
      {"ArrowLeft", "ArrowLeft", true, PageKeyRole::Browser, {}},
      {"KeyC", "c", true, PageKeyRole::Browser, {}},
      {"F2", "F2", true, PageKeyRole::Browser, {}},
  };
  for (const auto& C : Cases) {
    SCOPED_TRACE(std::string(C.Code) + " / " + C.Key + (C.Held ? " held" : ""));
    const PageKey K = PageKeyDown(C.Code, C.Key, C.Held, C.From);
    EXPECT_EQ(K.Role, C.Role);
    EXPECT_EQ(std::vector<int>(K.Codes, K.Codes + K.Count), C.Codes);
  }
}

}  // namespace
