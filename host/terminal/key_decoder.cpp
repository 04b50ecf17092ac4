#include "host/terminal/key_decoder.h"

#include "pc/keys.h"

namespace {

// The terminal's bytes; the codes handed out are the PC's (pc/keys.h).
constexpr std::uint8_t kEscByte = 0x1B, kCtrlC = 3, kLineFeed = 10, kHelpByte = '?';

// The final letter shared by CSI and SS3 forms (ESC [ A and ESC O A).
int LetterKey(std::uint8_t Final) {
  switch (Final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return kScanF1;
    case 'Q': return kScanF2;
    case 'R': return kScanF3;
    case 'S': return kScanF1 + 3;
    case 'Z': return kScanShiftTab;  // Shift+Tab
    default: return -1;
  }
}

// ESC [ n ~, the VT220 form of the editing and function keys.
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return kScanHome;
    case 4:
    case 8: return kScanEnd;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 5: return kScanPageUp;
    case 6: return kScanPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return kScanF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return kScanF1 + 5 + (n - 17);  // F6..F10: the terminal's numbers skip 16
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return -1;
  }
}

constexpr int kMaxNumber = 10000;  // keeps a long run of digits from overflowing

}  // namespace

void KeyDecoder::Scan(int Code) {
  if (Code < 0) return;  // a sequence we have no key for is swallowed whole
  if (Code == kScanF1 || Code == kScanF2 || Code == kScanF3 || Code == kScanF4 || Code == kScanF9 ||
      Code == kScanF12) {
    Own_.push_back(static_cast<std::uint8_t>(Code));
    return;
  }
  const std::uint8_t Codes[2] = {kExtendedKey, static_cast<std::uint8_t>(Code)};
  Codes_.Push(Codes, 2);
}

void KeyDecoder::Key(int Code) { Codes_.Push(static_cast<std::uint8_t>(Code)); }

void KeyDecoder::Ground(std::uint8_t Byte) {
  switch (Byte) {
    case kEscByte: State_ = State::Escape; break;
    // Raw mode turns off the terminal's own Ctrl-C: it is told apart, to
    // be acted on at once as the terminal's SIGINT would be.
    case kCtrlC: Interrupt_ = true; break;
    case kLineFeed: Key(kKeyEnter); break;
    case kHelpByte: Own_.push_back(kScanF1); break;
    default: Key(Byte); break;
  }
}

void KeyDecoder::Feed(std::uint8_t Byte) {
  switch (State_) {
    case State::Ground: Ground(Byte); return;
    case State::Escape:
      if (Byte == '[') {
        State_ = State::Csi;
        FirstNumber_ = 0;
        InFirstNumber_ = true;
        Private_ = false;
        Question_ = false;
        Started_ = false;
        Mouse_ = false;
        NumberCount_ = 0;
        Numbers_[0] = Numbers_[1] = Numbers_[2] = 0;
      } else if (Byte == 'O') {
        State_ = State::Ss3;
      } else {
        // Esc followed by anything else is an Esc of its own (Alt+key sends
        // this too); the byte then counts as itself.
        Key(kKeyEsc);
        State_ = State::Ground;
        Ground(Byte);
      }
      return;
    case State::Csi:
      // The Linux console sends F1..F5 as ESC [ [ A .. ESC [ [ E.
      if (!Started_ && Byte == '[') {
        State_ = State::LinuxFunction;
        return;
      }
      if (!Started_ && Byte == '?') Question_ = true;
      if (!Started_ && Byte == '<') Mouse_ = true;
      Started_ = true;
      if (Mouse_ && Byte >= '0' && Byte <= '9' && NumberCount_ < 3 &&
          Numbers_[NumberCount_] < kMaxNumber)
        Numbers_[NumberCount_] = Numbers_[NumberCount_] * 10 + (Byte - '0');
      if (Mouse_ && Byte == ';' && NumberCount_ < 3) ++NumberCount_;
      if (Byte >= '0' && Byte <= '9') {
        if (InFirstNumber_ && FirstNumber_ < kMaxNumber)
          FirstNumber_ = FirstNumber_ * 10 + (Byte - '0');
      } else if (Byte == ';') {
        InFirstNumber_ = false;
      } else if (Byte >= 0x3C && Byte <= 0x3F) {
        Private_ = true;  // <, =, >, ?: replies and mouse reports, not keys
      } else if (Byte >= 0x20 && Byte <= 0x3B) {
        Private_ = true;  // intermediates and colons: nothing we know
      } else if (Byte >= 0x40 && Byte <= 0x7E) {
        State_ = State::Ground;
        FinishCsi(Byte);
      } else {
        // Not part of any sequence: the sequence was cut off; start afresh.
        State_ = State::Ground;
        Ground(Byte);
      }
      return;
    case State::Ss3:
      State_ = State::Ground;
      if (Byte >= 0x40 && Byte <= 0x7E)
        FinishSs3(Byte);
      else
        Ground(Byte);
      return;
    case State::LinuxFunction:
      State_ = State::Ground;
      if (Byte >= 'A' && Byte <= 'E')
        Scan(kScanF1 + (Byte - 'A'));
      else if (Byte < 0x40 || Byte > 0x7E)
        Ground(Byte);
      return;
  }
}

void KeyDecoder::FinishCsi(std::uint8_t Final) {
  if (Question_ && Final == 'c') Answer_ = true;
  // A press of a mouse button, not a release ('m') or a motion (32 added).
  if (Mouse_ && Final == 'M' && NumberCount_ == 2 && Numbers_[0] < 32)
    Presses_.push_back({Numbers_[0], Numbers_[1], Numbers_[2]});
  if (Private_) return;
  // Modifiers come as a second number (ESC [ 1 ; 5 A is Ctrl+Up); the PC
  // console reads the plain key, so they are ignored.
  if (Final == '~')
    Scan(TildeKey(FirstNumber_));
  else
    Scan(LetterKey(Final));
}

void KeyDecoder::FinishSs3(std::uint8_t Final) { Scan(LetterKey(Final)); }

void KeyDecoder::Expire() {
  if (State_ == State::Escape) Key(kKeyEsc);
  State_ = State::Ground;
}

bool KeyDecoder::TakeMouse(MousePress& Out) {
  if (Presses_.empty()) return false;
  Out = Presses_.front();
  Presses_.pop_front();
  return true;
}

bool KeyDecoder::TakeInterrupt() {
  const bool Was = Interrupt_;
  Interrupt_ = false;
  return Was;
}

int KeyDecoder::TakeOwn() {
  if (Own_.empty()) return -1;
  const int Code = Own_.front();
  Own_.pop_front();
  return Code;
}

bool KeyDecoder::TakeAnswer() {
  const bool Was = Answer_;
  Answer_ = false;
  return Was;
}
