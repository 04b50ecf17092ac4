/*
 * Composes the line under the picture and writes it again only when its text or row changed or
 * Forget was called. Characters are counted by their first UTF-8 bytes, so cutting and centring go
 * by columns, not bytes.
 */
#include "host/terminal/status_line.h"

#include <cstdio>

namespace {

bool Continues(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

int Characters(const std::string& S) {
  int n = 0;
  for (const char c : S) n += Continues(c) ? 0 : 1;
  return n;
}

// The first Count characters of S.
std::string Cut(const std::string& S, int Count) {
  std::size_t i = 0;
  for (int n = 0; i < S.size(); ++i) {
    // Stops at the first byte of character Count + 1, so the last one kept has all its bytes.
    if (!Continues(S[i]) && n++ == Count) break;
  }
  return S.substr(0, i);
}

}  // namespace

std::string StatusText(const std::string& Words, const std::string& Help, int Cols) {
  if (Cols <= 0) return {};
  const std::string Both = Words + "  " + Help;
  const std::string& Line = Help.empty() || Characters(Both) > Cols ? Words : Both;
  return Cut(Line, Cols);
}

void StatusLine::Paint(const std::string& Text, const PictureFit& Fit, int Cols, int Rows,
                       std::string& Out) {
  const int Row = Fit.Top + Fit.Rows;
  if (Row >= Rows || Cols <= 0) return;
  // Cols is not compared, so a change of width needs Forget first for the text to be centred anew.
  if (Known_ && Row == Row_ && Text == Shown_) return;
  const int Left = (Cols - Characters(Text)) / 2;
  char Buf[48];
  // The whole row blanked in the terminal's colours, then the text.
  const int N = std::snprintf(Buf, sizeof Buf, "\x1b[0m\x1b[%d;1H\x1b[2K\x1b[%d;%dH", Row + 1,
                              Row + 1, (Left > 0 ? Left : 0) + 1);
  Out.append(Buf, static_cast<std::size_t>(N));
  Out += Text;
  Known_ = true;
  Row_ = Row;
  Shown_ = Text;
}
