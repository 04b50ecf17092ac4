#include "host/terminal/terminal_backend.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/terminal/tty.h"
#include "host/view_words.h"
#include "pc/keys.h"

namespace {

// How long the next byte of a sequence may take before an Esc counts as the
// Esc key. Terminals send a key's sequence in one piece, so this only has
// to cover a slow link.
constexpr int kSequenceWaitMs = 100;

constexpr int kLostTerminal = 1;

// The keys in a few words, for the line under the picture.
constexpr const char* kTerminalHelp = "arrows, PgUp/PgDn, + - move; Enter resets; Esc quits";

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::Open(std::string& Error) {
  if (!TtyOpen(Error)) return nullptr;
  return std::unique_ptr<TerminalBackend>(new TerminalBackend());
}

TerminalBackend::~TerminalBackend() { TtyClose(); }

void TerminalBackend::Fail(const std::string& Message) {
  TtyClose();
  std::fprintf(stderr, "shadowcube: %s\n", Message.c_str());
  std::exit(kLostTerminal);
}

void TerminalBackend::Show(const Frame& F) {
  std::memcpy(Pixels_, F.Pixels, sizeof Pixels_);
  std::memcpy(Palette_, F.Palette, sizeof Palette_);
  if (!Entered_) {
    TtyEnter();
    TtyTakeResize();
    TtySize(Cols_, Rows_);
    Entered_ = true;
  }
  Draw();
}

void TerminalBackend::Draw() {
  if (TtyTakeResize()) {
    TtySize(Cols_, Rows_);
    // The terminal may have moved or dropped what it showed: draw it all.
    Painter_.Forget();
    Status_.Forget();
  }
  const Frame F{Pixels_, Palette_};
  const PictureFit Fit = FitPicture(Cols_, Rows_);
  ScaleFrame(F, Fit.Cols, Fit.Rows, Cells_);
  Out_.clear();
  Painter_.Paint(Fit, Cells_, Out_);
  Status_.Paint(StatusText(ViewInWords(ReadView()), kTerminalHelp, Cols_), Fit, Cols_, Rows_, Out_);
  std::string Error;
  if (!Out_.empty() && !TtyWrite(Out_, Error)) Fail(Error);
}

int TerminalBackend::NextKey() {
  for (;;) {
    if (const int Code = Keys_.Take(); Code >= 0) return Code;
    if (InputEnded_) return kKeyEsc;
    switch (TtyWait(Keys_.Waiting() ? kSequenceWaitMs : -1)) {
      case TtyEvent::Interrupted: return kKeyEsc;
      case TtyEvent::Resized:
        if (Entered_)
          Draw();  // redraws at the new size at once
        else
          TtyTakeResize();
        break;
      case TtyEvent::Timeout: Keys_.Expire(); break;
      case TtyEvent::Input: {
        std::uint8_t Buffer[256];
        const std::size_t n = TtyRead(Buffer, sizeof Buffer);
        // The end of the input (a hang-up, a closed pipe) ends the program
        // as Esc does.
        if (n == 0) InputEnded_ = true;
        for (std::size_t i = 0; i < n; ++i) Keys_.Feed(Buffer[i]);
        if (n == 0) Keys_.Expire();
        break;
      }
    }
  }
}
