#include "host/window/key_map.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Being constants, these can be ORed inside the braces of a table row: kNum | kShift has type int,
// and narrowing it to 16 bits there compiles only because the value is known and fits. Shift, Ctrl
// and Alt stand for the left-hand keys; the right Alt is separate because it must give other
// results, as AltGr+Q stays text while Alt+X gives codes.
constexpr std::uint16_t kNone = KMOD_NONE, kShift = KMOD_LSHIFT, kCtrl = KMOD_LCTRL,
                        kAlt = KMOD_LALT, kAltGr = KMOD_RALT, kNum = KMOD_NUM;

// Rows fill the fields by position, so a reordered or inserted field means changing each row of
// the table.
struct KeyCase {
  const char* What;
  // The key's place on the keyboard, whatever the layout.
  SDL_Scancode Scan;
  // What the layout puts on that key. The two disagree in the AZERTY rows: place Q, letter a.
  SDL_Keycode Sym;
  std::uint16_t Mod;
  KeyRole Role;
  // In the order the program reads them, with 0 leading where a second code follows. Empty both
  // for text keys and for keys that are consumed without a code, such as keypad 5 with Num Lock
  // off.
  std::vector<int> Codes;
  // Expected true for keypad keys other than Enter and for character keys held with Ctrl or Alt,
  // even when no code comes out, as for Alt+keypad 4.
  bool DropText;
};

std::string RoleName(KeyRole R) {
  switch (R) {
    case KeyRole::Deliver: return "deliver";
    case KeyRole::Text: return "text";
    case KeyRole::Fullscreen: return "fullscreen";
    case KeyRole::Screenshot: return "screenshot";
    case KeyRole::Record: return "record";
    case KeyRole::ShowDepth: return "show depth";
    case KeyRole::ShowLight: return "show light";
    case KeyRole::Help: return "help";
    case KeyRole::Inspect: return "inspect";
  }
  return "?";
}

const KeyRole D = KeyRole::Deliver, T = KeyRole::Text;

TEST(MapKeyDown, GivesTheCodesOfAPcKeyboard) {
  const KeyCase cases[] = {
      // The program's keys: two codes for a key without a character.
      {"Up", SDL_SCANCODE_UP, SDLK_UP, kNone, D, {0, 72}, false},
      {"Down", SDL_SCANCODE_DOWN, SDLK_DOWN, kNone, D, {0, 80}, false},
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNone, D, {0, 75}, false},
      {"Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kNone, D, {0, 77}, false},
      {"PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kNone, D, {0, 73}, false},
      {"PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kNone, D, {0, 81}, false},
      {"Shift+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kShift, D, {0, 75}, false},
      {"Up with Num Lock on", SDL_SCANCODE_UP, SDLK_UP, kNum, D, {0, 72}, false},
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNone, D, {13}, false},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNum, D, {13}, false},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kCtrl, D, {10}, false},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNone, D, {27}, false},
      // The keypad with Num Lock off is a second set of cursor keys.
      {"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, kNone, D, {0, 72}, true},
      {"keypad 2", SDL_SCANCODE_KP_2, SDLK_KP_2, kNone, D, {0, 80}, true},
      {"keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, kNone, D, {0, 75}, true},
      {"keypad 6", SDL_SCANCODE_KP_6, SDLK_KP_6, kNone, D, {0, 77}, true},
      {"keypad 9", SDL_SCANCODE_KP_9, SDLK_KP_9, kNone, D, {0, 73}, true},
      {"keypad 3", SDL_SCANCODE_KP_3, SDLK_KP_3, kNone, D, {0, 81}, true},
      {"keypad 7", SDL_SCANCODE_KP_7, SDLK_KP_7, kNone, D, {0, 71}, true},
      {"keypad 1", SDL_SCANCODE_KP_1, SDLK_KP_1, kNone, D, {0, 79}, true},
      {"keypad 0", SDL_SCANCODE_KP_0, SDLK_KP_0, kNone, D, {0, 82}, true},
      {"keypad .", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNone, D, {0, 83}, true},
      {"keypad 5", SDL_SCANCODE_KP_5, SDLK_KP_5, kNone, D, {}, true},
      {"keypad 8, Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum, D, {'8'}, true},
      {"keypad 0, Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, kNum, D, {'0'}, true},
      {"keypad ., Num Lock", SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, kNum, D, {'.'}, true},
      {"Shift+keypad 8, Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, kNum | kShift, D, {0, 72}, true},
      {"Shift+keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, kShift, D, {'4'}, true},
      {"Ctrl+keypad 4, Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, kNum | kCtrl, D, {0, 115}, true},
      {"Alt+keypad 4", SDL_SCANCODE_KP_4, SDLK_KP_4, kAlt | kNum, D, {}, true},
      {"keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kNone, D, {'+'}, true},
      {"keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kNum, D, {'-'}, true},
      {"keypad *", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, kNone, D, {'*'}, true},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, kNone, D, {'/'}, true},
      {"Ctrl+keypad +", SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, kCtrl, D, {0, 144}, true},
      {"Alt+keypad -", SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, kAlt, D, {0, 74}, true},
      // Other keys without a character.
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNone, D, {0, 71}, false},
      {"End", SDL_SCANCODE_END, SDLK_END, kNone, D, {0, 79}, false},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNone, D, {0, 82}, false},
      {"Delete", SDL_SCANCODE_DELETE, SDLK_DELETE, kNone, D, {0, 83}, false},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, D, {0, 115}, false},
      {"Ctrl+Right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, kCtrl, D, {0, 116}, false},
      {"Ctrl+PageUp", SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, kCtrl, D, {0, 132}, false},
      {"Ctrl+PageDown", SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, kCtrl, D, {0, 118}, false},
      {"Alt+Up", SDL_SCANCODE_UP, SDLK_UP, kAlt, D, {0, 152}, false},
      {"F10", SDL_SCANCODE_F10, SDLK_F10, kNone, D, {0, 68}, false},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, D, {0, 84}, false},
      {"Ctrl+F10", SDL_SCANCODE_F10, SDLK_F10, kCtrl, D, {0, 103}, false},
      {"Alt+F1", SDL_SCANCODE_F1, SDLK_F1, kAlt, D, {0, 104}, false},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNone, D, {8}, false},
      {"Ctrl+Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kCtrl, D, {127}, false},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNone, D, {9}, false},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, D, {0, 15}, false},
      // Control characters follow the layout's letter; Alt codes the key's place.
      {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, kCtrl, D, {1}, true},
      {"Ctrl+Z", SDL_SCANCODE_Z, SDLK_z, kCtrl | kShift, D, {26}, true},
      {"Ctrl+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, kCtrl, D, {1}, true},
      {"Ctrl+letter, Cyrillic layout", SDL_SCANCODE_C, 0x0441, kCtrl, D, {3}, true},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kCtrl, D, {27}, true},
      {"Ctrl+2", SDL_SCANCODE_2, SDLK_2, kCtrl, D, {0, 3}, true},
      {"Alt+X", SDL_SCANCODE_X, SDLK_x, kAlt, D, {0, 45}, true},
      {"Alt+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, kAlt, D, {0, 16}, true},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt, D, {0, 120}, true},
      {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kAlt, D, {0, 131}, true},
      // Characters come as text input, so the layout decides them.
      {"a", SDL_SCANCODE_A, SDLK_a, kNone, T, {}, false},
      {"Shift+= (plus)", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kShift, T, {}, false},
      {"Shift+H", SDL_SCANCODE_H, SDLK_h, kShift, T, {}, false},
      {"-", SDL_SCANCODE_MINUS, SDLK_MINUS, kNone, T, {}, false},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNone, T, {}, false},
      {"AltGr+Q", SDL_SCANCODE_Q, SDLK_q, kAltGr, T, {}, false},
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, T, {}, false},
  };
  for (const KeyCase& c : cases) {
    const KeyAction A = MapKeyDown(c.Scan, c.Sym, c.Mod);
    const std::vector<int> Got(A.Codes, A.Codes + A.Count);
    EXPECT_EQ(RoleName(A.Role), RoleName(c.Role)) << c.What;
    EXPECT_EQ(Got, c.Codes) << c.What;
    EXPECT_EQ(A.DropText, c.DropText) << c.What;
  }
}

TEST(MapKeyDown, KeepsTheWindowKeysFromTheProgram) {
  const struct {
    const char* What;
    SDL_Scancode Scan;
    std::uint16_t Mod;
    KeyRole Role;
  } cases[] = {
      {"F11", SDL_SCANCODE_F11, kNone, KeyRole::Fullscreen},
      {"Shift+F11", SDL_SCANCODE_F11, kShift, KeyRole::Fullscreen},
      {"Alt+Enter", SDL_SCANCODE_RETURN, kAlt, KeyRole::Fullscreen},
      {"AltGr+Enter", SDL_SCANCODE_RETURN, kAltGr, KeyRole::Fullscreen},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, kAlt | kNum, KeyRole::Fullscreen},
      {"F12", SDL_SCANCODE_F12, kNone, KeyRole::Screenshot},
      {"Ctrl+F12", SDL_SCANCODE_F12, kCtrl, KeyRole::Screenshot},
      {"F9", SDL_SCANCODE_F9, kNone, KeyRole::Record},
      {"Shift+F9", SDL_SCANCODE_F9, kShift, KeyRole::Record},
      {"F2", SDL_SCANCODE_F2, kNone, KeyRole::ShowDepth},
      {"Shift+F2", SDL_SCANCODE_F2, kShift, KeyRole::ShowDepth},
      {"F3", SDL_SCANCODE_F3, kNone, KeyRole::ShowLight},
      {"Alt+F3", SDL_SCANCODE_F3, kAlt, KeyRole::ShowLight},
      // F1 alone is the help; with Shift, Ctrl or Alt the program's (above).
      {"F1", SDL_SCANCODE_F1, kNone, KeyRole::Help},
      {"F1 with Num Lock", SDL_SCANCODE_F1, kNum, KeyRole::Help},
      {"F4", SDL_SCANCODE_F4, kNone, KeyRole::Inspect},
  };
  for (const auto& c : cases) {
    const KeyAction A = MapKeyDown(c.Scan, SDL_SCANCODE_TO_KEYCODE(c.Scan), c.Mod);
    EXPECT_EQ(RoleName(A.Role), RoleName(c.Role)) << c.What;
    EXPECT_EQ(A.Count, 0) << c.What;
  }
}

// Characters without a code are dropped, and a broken sequence costs only its own bytes: C3
// followed by "a" still yields 97. In the mixed row four bytes make three characters and so three
// codes, 97, 130 and 43.
TEST(TextToCodes, GivesAsciiAndCodePage437) {
  const struct {
    // Some literals are split in two because a hex escape takes every hex digit after it, so
    // "\xFFa" would be read as one oversized escape.
    std::string Text;
    std::vector<std::uint8_t> Codes;
  } cases[] = {
      {"+", {43}},
      {"-", {45}},
      {"H", {72}},
      {"h", {104}},
      {"\xC3\xA9", {130}},       // e acute
      {"\xC3\xBC", {129}},       // u diaeresis
      {"\xC3\x9F", {225}},       // sharp s
      {"\xC2\xB7", {250}},       // middle dot
      {"\xE2\x96\x88", {219}},   // full block, three bytes
      {"\xE2\x82\xAC", {}},      // euro sign: not on the PC
      {"\xF0\x9F\x98\x80", {}},  // emoji, four bytes
      {"a\xC3\xA9+", {97, 130, 43}},
      {"\xFF"
       "a",
       {97}},        // a stray byte is skipped
      {"\xC3", {}},  // cut short
      {"\xC3"
       "a",
       {97}},  // a lead byte without its follower
  };
  for (const auto& c : cases) EXPECT_EQ(TextToCodes(c.Text), c.Codes) << c.Text;
}

}  // namespace
