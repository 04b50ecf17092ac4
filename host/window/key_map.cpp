#include "host/window/key_map.h"

#include <iterator>

#include "pc/keys.h"

namespace {

struct Shifts {
  bool Shift, Ctrl, Alt, NumLock;
};

// Only the left Alt makes Alt+key codes; the right one is AltGr on many
// layouts and must still type its characters.
Shifts ShiftsOf(std::uint16_t Mod) {
  return {(Mod & KMOD_SHIFT) != 0, (Mod & KMOD_CTRL) != 0, (Mod & KMOD_LALT) != 0,
          (Mod & KMOD_NUM) != 0};
}

// A key that gives one byte. DropText is needed where SDL may also send the character as text.
KeyAction One(int Code, bool DropText = false) {
  KeyAction A;
  A.Role = KeyRole::Deliver;
  A.Codes[0] = static_cast<std::uint8_t>(Code);
  A.Count = 1;
  A.DropText = DropText;
  return A;
}

// A key without a character: 0, then its scan code.
KeyAction Extended(int Scan, bool DropText = false) {
  KeyAction A = One(kExtendedKey, DropText);
  A.Codes[1] = static_cast<std::uint8_t>(Scan);
  A.Count = 2;
  return A;
}

// Swallows the key: Deliver with no codes sends nothing, whereas a default KeyAction would leave
// the key to text input.
KeyAction Nothing(bool DropText) {
  KeyAction A;
  A.Role = KeyRole::Deliver;
  A.DropText = DropText;
  return A;
}

KeyAction Role(KeyRole R) {
  KeyAction A;
  A.Role = R;
  A.DropText = true;
  return A;
}

// The editing and cursor keys: scan codes plain (Shift changes nothing),
// with Ctrl and with Alt.
struct NavKey {
  SDL_Scancode Grey, Pad;
  int Plain, Ctrl, Alt;
};
// Keypad 5 has no cursor meaning and so no row here; MapKeyDown deals with it before searching
// this table.
constexpr NavKey kNav[] = {
    {SDL_SCANCODE_UP, SDL_SCANCODE_KP_8, kScanUp, 141, 152},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_KP_2, kScanDown, 145, 160},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_KP_4, kScanLeft, 115, 155},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_KP_6, kScanRight, 116, 157},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_KP_9, kScanPageUp, 132, 153},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_KP_3, kScanPageDown, 118, 161},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_KP_7, kScanHome, 119, 151},
    {SDL_SCANCODE_END, SDL_SCANCODE_KP_1, kScanEnd, 117, 159},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_KP_0, kScanInsert, 146, 162},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_KP_PERIOD, kScanDelete, 147, 163},
};

// The keypad's operator keys: their character, and the codes with Ctrl
// and with Alt.
struct PadOperator {
  SDL_Scancode Scan;
  char Char;
  int Ctrl, Alt;
};
constexpr PadOperator kPadOperators[] = {
    {SDL_SCANCODE_KP_DIVIDE, '/', 149, 164},
    {SDL_SCANCODE_KP_MULTIPLY, '*', 150, 55},
    {SDL_SCANCODE_KP_MINUS, '-', 142, 74},
    {SDL_SCANCODE_KP_PLUS, '+', 144, 78},
};

// PC scan codes of the main block's character keys, for Alt+key; the
// number row gives codes of its own with Alt.
struct MainKey {
  SDL_Scancode Scan;
  int AltCode;
};
// Looked up by physical key, so Alt gives the same code whatever the layout prints there. Two SDL
// keys share code 43.
constexpr MainKey kMainAlt[] = {
    {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},
    {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},
    {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},
    {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},
    {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},
    {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27},
    {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},
    {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},
    {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},
    {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},
    {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},
    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},
    {SDL_SCANCODE_BACKSLASH, 43},
    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},
    {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},
    {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},
    {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},
    {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},
    {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_NONUSBACKSLASH, 86},
    {SDL_SCANCODE_1, 120},
    {SDL_SCANCODE_2, 121},
    {SDL_SCANCODE_3, 122},
    {SDL_SCANCODE_4, 123},
    {SDL_SCANCODE_5, 124},
    {SDL_SCANCODE_6, 125},
    {SDL_SCANCODE_7, 126},
    {SDL_SCANCODE_8, 127},
    {SDL_SCANCODE_9, 128},
    {SDL_SCANCODE_0, 129},
    {SDL_SCANCODE_MINUS, 130},
    {SDL_SCANCODE_EQUALS, 131},
};

// SDL numbers the keypad digits 1 to 9 and then 0, so this one range covers all ten.
bool IsPadDigit(SDL_Scancode Scan) {
  return Scan >= SDL_SCANCODE_KP_1 && Scan <= SDL_SCANCODE_KP_0;
}

// The digit or '.' of a keypad key in numeric mode.
char PadChar(SDL_Scancode Scan) {
  if (Scan == SDL_SCANCODE_KP_PERIOD) return '.';
  if (Scan == SDL_SCANCODE_KP_0) return '0';
  // Keypad 7 lies six places after keypad 1, and '1' + 6 is '7'.
  return static_cast<char>('1' + (Scan - SDL_SCANCODE_KP_1));
}

// Ctrl with a character key gives the control characters: the letter's
// place in the alphabet, and 27..31 for [ \ ] 6 -. Ctrl+2 gives NUL, which
// the console hands out as 0, 3.
bool CtrlCode(SDL_Scancode Scan, SDL_Keycode Sym, KeyAction& Out) {
  int Letter = -1;
  // The layout's letter comes first, so Ctrl+A follows the key that types "a" wherever it sits.
  // The physical place counts only when the symbol is outside ASCII: on a Cyrillic layout the key
  // in the place of C gives 2, and so code 3.
  if (Sym >= SDLK_a && Sym <= SDLK_z)
    Letter = Sym - SDLK_a;
  else if (Sym >= 0x80 && Scan >= SDL_SCANCODE_A && Scan <= SDL_SCANCODE_Z)
    Letter = Scan - SDL_SCANCODE_A;  // a non-Latin layout: the key's place
  if (Letter >= 0) {
    Out = One(1 + Letter, true);
    return true;
  }
  switch (Sym) {
    case SDLK_LEFTBRACKET: Out = One(27, true); return true;
    case SDLK_BACKSLASH: Out = One(28, true); return true;
    case SDLK_RIGHTBRACKET: Out = One(29, true); return true;
    case SDLK_6: Out = One(30, true); return true;
    case SDLK_MINUS: Out = One(31, true); return true;
    case SDLK_2: Out = Extended(3, true); return true;
    // Out is left untouched, and the caller falls back to text input.
    default: return false;
  }
}

}  // namespace

KeyAction MapKeyDown(SDL_Scancode Scan, SDL_Keycode Sym, std::uint16_t Mod) {
  const Shifts S = ShiftsOf(Mod);
  const bool AnyAlt = (Mod & KMOD_ALT) != 0;

  if (Scan == SDL_SCANCODE_F11) return Role(KeyRole::Fullscreen);
  if (Scan == SDL_SCANCODE_F12) return Role(KeyRole::Screenshot);
  if (Scan == SDL_SCANCODE_F9) return Role(KeyRole::Record);
  if (Scan == SDL_SCANCODE_F2) return Role(KeyRole::ShowDepth);
  if (Scan == SDL_SCANCODE_F3) return Role(KeyRole::ShowLight);
  // F1 alone: with Shift, Ctrl or Alt it gives the program its codes.
  if (Scan == SDL_SCANCODE_F1 && !S.Shift && !S.Ctrl && !AnyAlt) return Role(KeyRole::Help);
  if (Scan == SDL_SCANCODE_F4) return Role(KeyRole::Inspect);
  if (Scan == SDL_SCANCODE_RETURN || Scan == SDL_SCANCODE_KP_ENTER) {
    if (AnyAlt) return Role(KeyRole::Fullscreen);
    return One(S.Ctrl ? 10 : kKeyEnter);  // Ctrl+Enter is a line feed
  }

  for (const NavKey& K : kNav) {
    if (Scan == K.Grey) {
      if (S.Alt) return Extended(K.Alt);
      return Extended(S.Ctrl ? K.Ctrl : K.Plain);
    }
  }

  // The keypad: digits with Num Lock on, cursor keys with it off, Shift
  // swapping the two as on the PC. Alt with a keypad digit starts a typed
  // character code on the PC; that is not offered here.
  if (IsPadDigit(Scan) || Scan == SDL_SCANCODE_KP_PERIOD) {
    if (S.Alt) return Nothing(true);
    if (S.NumLock != S.Shift && !S.Ctrl) return One(PadChar(Scan), true);
    if (Scan == SDL_SCANCODE_KP_5) return Nothing(true);
    for (const NavKey& K : kNav)
      if (Scan == K.Pad) return Extended(S.Ctrl ? K.Ctrl : K.Plain, true);
  }
  for (const PadOperator& K : kPadOperators) {
    if (Scan == K.Scan) {
      if (S.Alt) return Extended(K.Alt, true);
      if (S.Ctrl) return Extended(K.Ctrl, true);
      return One(K.Char, true);
    }
  }

  if (Scan >= SDL_SCANCODE_F1 && Scan <= SDL_SCANCODE_F10) {
    const int n = Scan - SDL_SCANCODE_F1;
    if (S.Alt) return Extended(104 + n);
    if (S.Ctrl) return Extended(94 + n);
    if (S.Shift) return Extended(84 + n);
    return Extended(kScanF1 + n);
  }

  switch (Scan) {
    case SDL_SCANCODE_ESCAPE:
      if (S.Alt) return Extended(1);
      return One(kKeyEsc);
    case SDL_SCANCODE_BACKSPACE:
      if (S.Alt) return Extended(14);
      return One(S.Ctrl ? 127 : 8);
    case SDL_SCANCODE_TAB:
      if (S.Alt) return Extended(165);
      if (S.Ctrl) return Extended(148);
      if (S.Shift) return Extended(kScanShiftTab);
      return One(9);
    case SDL_SCANCODE_SPACE:
      if (S.Alt || S.Ctrl) return One(' ', true);
      return {};
    default: break;
  }

  if (S.Alt) {
    for (const MainKey& K : kMainAlt)
      if (Scan == K.Scan) return Extended(K.AltCode, true);
    return {};
  }
  if (S.Ctrl) {
    KeyAction A;
    if (CtrlCode(Scan, Sym, A)) return A;
    return {};
  }
  return {};
}

// ASCII, control characters included, maps to itself; the rest is searched for in the table, whose
// index plus 128 is the code. U+00E9 stands at index 2 and gives 130.
int CodePage437(char32_t C) {
  if (C < 0x80) return static_cast<int>(C);
  // Codes 128..255 of the PC's character set.
  static constexpr char16_t kUpper[128] = {
      0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8,
      0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2,
      0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1,
      0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD,
      0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
      0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
      0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
      0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
      0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393,
      0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6,
      0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0,
      0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
  };
  for (int i = 0; i < 128; ++i)
    if (kUpper[i] == C) return 128 + i;
  return -1;
}

std::vector<std::uint8_t> TextToCodes(std::string_view Utf8) {
  std::vector<std::uint8_t> Codes;
  std::size_t i = 0;
  while (i < Utf8.size()) {
    // Read as unsigned: where char is signed, bytes from 0x80 up would be negative and spoil the
    // comparisons and C.
    const auto Lead = static_cast<unsigned char>(Utf8[i]);
    int Length = 1;
    char32_t C = Lead;
    if ((Lead & 0xE0u) == 0xC0u) {
      Length = 2;
      C = Lead & 0x1Fu;
    } else if ((Lead & 0xF0u) == 0xE0u) {
      Length = 3;
      C = Lead & 0x0Fu;
    } else if ((Lead & 0xF8u) == 0xF0u) {
      Length = 4;
      C = Lead & 0x07u;
    }
    // A one-byte length with the high bit set means a continuation byte or an impossible lead
    // byte, not a character.
    bool Valid = Lead < 0x80u || Length > 1;
    // A sequence cut off by the end of the text is refused before the loop could read past it.
    if (i + static_cast<std::size_t>(Length) > Utf8.size()) Valid = false;
    for (int k = 1; Valid && k < Length; ++k) {
      const auto Next = static_cast<unsigned char>(Utf8[i + static_cast<std::size_t>(k)]);
      if ((Next & 0xC0u) != 0x80u) Valid = false;
      // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes 3 * 64 + 41 = 233,
      // U+00E9.
      C = (C << 6) | (Next & 0x3Fu);
    }
    if (!Valid) {
      // Only one byte is skipped, even after a longer lead, so a good character right behind a
      // broken sequence is kept.
      ++i;  // a stray byte: skip it and resynchronise
      continue;
    }
    i += static_cast<std::size_t>(Length);
    // The whole character has been passed by now, so one that the page lacks disappears without
    // leaving stray bytes.
    if (const int Code = CodePage437(C); Code >= 0)
      Codes.push_back(static_cast<std::uint8_t>(Code));
  }
  return Codes;
}
