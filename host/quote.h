// User text (an argument, a key item, a path) as it appears in a message:
// between single quotes, control characters written as \xNN and anything
// past 120 characters cut to "...", so that the message stays one readable
// line whatever was typed.
#pragma once

#include <string>
#include <string_view>

inline std::string Quote(std::string_view Text) {
  constexpr std::size_t kLongest = 120;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string Out = "'";
  for (std::size_t i = 0; i < Text.size(); ++i) {
    if (i == kLongest) {
      Out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(Text[i]);
    if (c < 0x20 || c == 0x7f) {
      Out += "\\x";
      Out += kHex[c >> 4];
      Out += kHex[c & 15];
    } else {
      Out += static_cast<char>(c);
    }
  }
  return Out + "'";
}
