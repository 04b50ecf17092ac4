#include "host/text/quote.h"

#include <cstring>

namespace {

constexpr std::size_t kLongest = 120;  // characters, not bytes
constexpr char kHex[] = "0123456789abcdef";

void Escape(unsigned char Byte, std::string& Out) {
  Out += "\\x";
  Out += kHex[Byte >> 4];
  Out += kHex[Byte & 15];
}

// The length of the well-formed UTF-8 character at the start of Text
// (shortest form, no surrogate, at most U+10FFFF), or 0 when there is none.
std::size_t Utf8Length(std::string_view Text) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(Text[i]); };
  const auto Tail = [&](std::size_t i) { return i < Text.size() && (b(i) & 0xC0) == 0x80; };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  if (c >= 0xC2 && c <= 0xDF) return Tail(1) ? 2 : 0;
  if (c >= 0xE0 && c <= 0xEF) {
    if (!Tail(1) || !Tail(2)) return 0;
    if (c == 0xE0 && b(1) < 0xA0) return 0;   // overlong
    if (c == 0xED && b(1) >= 0xA0) return 0;  // a surrogate
    return 3;
  }
  if (c >= 0xF0 && c <= 0xF4) {
    if (!Tail(1) || !Tail(2) || !Tail(3)) return 0;
    if (c == 0xF0 && b(1) < 0x90) return 0;   // overlong
    if (c == 0xF4 && b(1) >= 0x90) return 0;  // past U+10FFFF
    return 4;
  }
  return 0;
}

}  // namespace

std::string Quote(std::string_view Text, Quoting How) {
  const bool Quoted = How != Quoting::Bare;
  std::string Out = Quoted ? "'" : "";
  std::size_t Characters = 0;
  for (std::size_t i = 0; i < Text.size();) {
    if (Characters++ == kLongest && How != Quoting::Whole) {
      Out += "...";
      break;
    }
    const auto c = static_cast<unsigned char>(Text[i]);
    const std::size_t n = Utf8Length(Text.substr(i));
    if (n == 0 || c < 0x20 || c == 0x7F) {
      Escape(c, Out);  // a control character, or a byte that is not UTF-8
      ++i;
    } else if (n == 2 && c == 0xC2 && static_cast<unsigned char>(Text[i + 1]) < 0xA0) {
      Escape(c, Out);  // U+0080..U+009F, the C1 controls
      Escape(static_cast<unsigned char>(Text[i + 1]), Out);
      i += 2;
    } else if (c == '\\' || (c == '\'' && Quoted)) {
      Out += '\\';
      Out += static_cast<char>(c);
      ++i;
    } else {
      Out.append(Text.substr(i, n));
      i += n;
    }
  }
  if (Quoted) Out += '\'';
  return Out;
}

bool NeedsNoEscapes(std::string_view Text) {
  const std::string Quoted = Quote(Text, Quoting::Whole);
  return Quoted.size() == Text.size() + 2;
}

std::string SystemError(int Errno) { return Quote(std::strerror(Errno), Quoting::Bare); }
