#include "host/terminal/terminal_replies.h"

#include <vector>

namespace {

// Reads the numbers of a CSI sequence's parameters from Bytes at i up to the
// final byte; false when a byte that is neither a digit nor ';' comes first.
bool Numbers(std::string_view Bytes, std::size_t& i, std::vector<int>& Out, char& Final) {
  Out.assign(1, 0);
  for (; i < Bytes.size(); ++i) {
    const char c = Bytes[i];
    if (c >= '0' && c <= '9') {
      if (Out.back() < 100000) Out.back() = Out.back() * 10 + (c - '0');
    } else if (c == ';') {
      Out.push_back(0);
    } else {
      Final = c;
      ++i;
      return true;
    }
  }
  return false;
}

}  // namespace

void TakeReplies(std::string_view Bytes, TerminalReplies& Out, std::string& Rest) {
  std::size_t i = 0;
  while (i < Bytes.size()) {
    if (Bytes.substr(i, 2) != "\x1b[") {
      Rest += Bytes[i++];
      continue;
    }
    std::size_t j = i + 2;
    const bool Private = j < Bytes.size() && Bytes[j] == '?';
    if (Private) ++j;
    std::vector<int> N;
    char Final = 0;
    if (!Numbers(Bytes, j, N, Final)) {  // cut off, or not an answer
      Rest += Bytes[i++];
      continue;
    }
    if (Private && Final == 'c') {
      Out.Attributes = true;
      for (std::size_t k = 1; k < N.size(); ++k) Out.Sixel = Out.Sixel || N[k] == 4;
    } else if (!Private && Final == 't' && N.size() == 3 && N[0] == 4) {
      Out.PixelHeight = N[1];
      Out.PixelWidth = N[2];
    } else {
      Rest += Bytes[i++];  // a key's sequence: left to the key decoder
      continue;
    }
    i = j;
  }
}
