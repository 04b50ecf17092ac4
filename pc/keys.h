// The key codes of the PC's console read (getch). A key with a character
// gives that character's code; a key without one (an arrow, Page Up, F1,
// ...) gives 0 on one read and its scan code on the next.
#pragma once

// Keys with a character.
inline constexpr int kKeyEnter = 13;  // carriage return
inline constexpr int kKeyEsc = 27;
inline constexpr int kKeyPlus = '+';   // 43
inline constexpr int kKeyMinus = '-';  // 45

// The first code of a key without a character: its scan code follows.
inline constexpr int kExtendedKey = 0;

// Scan codes of the keys without a character. The six that move the view
// are also the characters 'H', 'P', 'K', 'M', 'I' and 'Q'.
inline constexpr int kScanUp = 72;
inline constexpr int kScanDown = 80;
inline constexpr int kScanLeft = 75;
inline constexpr int kScanRight = 77;
inline constexpr int kScanPageUp = 73;
inline constexpr int kScanPageDown = 81;
inline constexpr int kScanHome = 71;
inline constexpr int kScanEnd = 79;
inline constexpr int kScanInsert = 82;
inline constexpr int kScanDelete = 83;
inline constexpr int kScanShiftTab = 15;
inline constexpr int kScanF1 = 59;  // F1..F10 are 59..68
inline constexpr int kScanF2 = 60;
inline constexpr int kScanF3 = 61;
inline constexpr int kScanF4 = 62;
inline constexpr int kScanF9 = 67;
inline constexpr int kScanF11 = 133;
inline constexpr int kScanF12 = 134;
