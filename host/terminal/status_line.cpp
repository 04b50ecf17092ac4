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

// S cut to Count characters after its last whole word, without the
// comma or space that ended it; between characters where no word fits.
std::string CutBetweenWords(const std::string& S, int Count) {
  if (Characters(S) <= Count) return S;
  const std::string Head = Cut(S, Count);
  // The cut falls right before a space or a comma: the last word is whole.
  if (S[Head.size()] == ' ' || S[Head.size()] == ',')
    return Head.substr(0, Head.find_last_not_of(" ,") + 1);
  const auto Space = Head.rfind(' ');
  if (Space == std::string::npos) return Head;
  const auto End = Head.find_last_not_of(" ,", Space);
  return End == std::string::npos ? Head : Head.substr(0, End + 1);
}

}  // namespace

std::string StatusText(const std::string& Words, const std::string& Help,
                       const std::string& HelpKey, int Cols) {
  if (Cols <= 0) return {};
  const std::string Both = Help.empty() ? Words : Words + "  " + Help;
  if (Characters(Both) <= Cols) return Both;
  return CutBetweenWords(HelpKey.empty() ? Words : HelpKey + "  " + Words, Cols);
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
