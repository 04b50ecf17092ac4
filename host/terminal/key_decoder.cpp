#include "host/terminal/key_decoder.h"

namespace {

constexpr std::uint8_t kEsc = 27, kEnter = 13, kCtrlC = 3, kLineFeed = 10;

// Scan codes of the PC keyboard for the keys a terminal sends as sequences.
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77, kPageUp = 73, kPageDown = 81;
constexpr int kHome = 71, kEnd = 79, kInsert = 82, kDelete = 83;
constexpr int kF1 = 59, kF6 = 64, kF11 = 133, kF12 = 134, kBackTab = 15;

// The final letter shared by CSI and SS3 forms (ESC [ A and ESC O A).
int LetterKey(std::uint8_t Final) {
  switch (Final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    case 'Z': return kBackTab;  // Shift+Tab
    default: return -1;
  }
}

// ESC [ n ~, the VT220 form of the editing and function keys.
int TildeKey(int n) {
  switch (n) {
    case 1:
    case 7: return kHome;
    case 4:
    case 8: return kEnd;
    case 2: return kInsert;
    case 3: return kDelete;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return kF6 + (n - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: return -1;
  }
}

constexpr int kMaxNumber = 10000;  // keeps a long run of digits from overflowing

}  // namespace

void KeyDecoder::Scan(int Code) {
  if (Code < 0) return;  // a sequence we have no key for is swallowed whole
  Codes_.push_back(0);
  Codes_.push_back(static_cast<std::uint8_t>(Code));
}

void KeyDecoder::Ground(std::uint8_t Byte) {
  switch (Byte) {
    case kEsc: State_ = State::Escape; break;
    // Raw mode turns off the terminal's own Ctrl-C; it ends the program as
    // Esc does, by the program's normal way out.
    case kCtrlC: Codes_.push_back(kEsc); break;
    case kLineFeed: Codes_.push_back(kEnter); break;
    default: Codes_.push_back(Byte); break;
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
        Started_ = false;
      } else if (Byte == 'O') {
        State_ = State::Ss3;
      } else {
        // Esc followed by anything else is an Esc of its own (Alt+key sends
        // this too); the byte then counts as itself.
        Codes_.push_back(kEsc);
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
      Started_ = true;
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
        Scan(kF1 + (Byte - 'A'));
      else if (Byte < 0x40 || Byte > 0x7E)
        Ground(Byte);
      return;
  }
}

void KeyDecoder::FinishCsi(std::uint8_t Final) {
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
  if (State_ == State::Escape) Codes_.push_back(kEsc);
  State_ = State::Ground;
}

int KeyDecoder::Take() {
  if (Codes_.empty()) return -1;
  const int Code = Codes_.front();
  Codes_.pop_front();
  return Code;
}
