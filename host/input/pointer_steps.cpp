#include "host/input/pointer_steps.h"

#include <cmath>

#include "pc/keys.h"

Keystroke KeystrokeOf(ViewKey K) {
  const auto Scan = [](int Code) {
    return Keystroke{{kExtendedKey, static_cast<std::uint8_t>(Code)}, 2};
  };
  const auto Char = [](int Code) { return Keystroke{{static_cast<std::uint8_t>(Code), 0}, 1}; };
  switch (K) {
    case ViewKey::Left: return Scan(kScanLeft);
    case ViewKey::Right: return Scan(kScanRight);
    case ViewKey::PageUp: return Scan(kScanPageUp);
    case ViewKey::PageDown: return Scan(kScanPageDown);
    case ViewKey::Up: return Scan(kScanUp);
    case ViewKey::Down: return Scan(kScanDown);
    case ViewKey::Plus: return Char(kKeyPlus);
    case ViewKey::Minus: return Char(kKeyMinus);
  }
  return Keystroke{{0, 0}, 0};
}

void PointerSteps::Add(ViewKey Key, long long Count) {
  if (Count <= 0) return;
  if (!Runs_.empty() && Runs_.back().Key == Key)
    Runs_.back().Count += Count;
  else
    Runs_.push_back(Run{Key, Count});
}

void PointerSteps::Take(long long& Rest, long long Stretch, ViewKey Plus, ViewKey Minus) {
  // Division truncates toward zero: the sign's remainder stays.
  const long long Steps = Rest / Stretch;
  Rest -= Steps * Stretch;
  if (Steps > 0) Add(Plus, Steps);
  if (Steps < 0) Add(Minus, -Steps);
}

// The figure follows the hand: a drag to the right turns its front to the
// right (Right); a drag down tips its top toward the viewer, who rises over
// it (Page Up).
void PointerSteps::Drag(int Dx, int Dy, int PictureW) {
  if (PictureW <= 0) return;
  DragX_ += static_cast<long long>(Dx) * kStepsPerPictureWidth;
  DragY_ += static_cast<long long>(Dy) * kStepsPerPictureWidth;
  Take(DragX_, PictureW, ViewKey::Right, ViewKey::Left);
  Take(DragY_, PictureW, ViewKey::PageUp, ViewKey::PageDown);
}

void PointerSteps::Pinch(int Change, int PictureW) {
  if (PictureW <= 0) return;
  Spread_ += static_cast<long long>(Change) * kStepsPerPictureWidth;
  Take(Spread_, PictureW, ViewKey::Plus, ViewKey::Minus);
}

void PointerSteps::EndDrag() { DragX_ = DragY_ = Spread_ = 0; }

void PointerSteps::Wheel(double Notches, WheelMeans Means) {
  if (!std::isfinite(Notches)) return;
  const bool Focal = Means == WheelMeans::Focal;
  double& Rest = Focal ? Focal_ : Nearer_;
  Rest += Notches;
  // Ten tenths of a notch add up to a hair below one in binary: a
  // millionth of a notch is close enough.
  const double Steps = std::trunc(Rest + std::copysign(1e-6, Rest));
  Rest -= Steps;
  // A wheel turns a few notches an event; the bound keeps the conversion
  // defined whatever an event says.
  const long long Count = static_cast<long long>(std::fmin(std::fabs(Steps), 1e9));
  if (Steps > 0) Add(Focal ? ViewKey::Plus : ViewKey::Up, Count);
  if (Steps < 0) Add(Focal ? ViewKey::Minus : ViewKey::Down, Count);
}

void PointerSteps::Pop() {
  if (--Runs_.front().Count == 0) Runs_.pop_front();
}

void PointerSteps::PassTo(KeyboardBuffer& Keys) {
  if (EscOwed_) {
    if (!Keys.Push(kKeyEsc)) return;
    EscOwed_ = false;
  }
  while (!Empty()) {
    const Keystroke K = KeystrokeOf(Front());
    if (!Keys.Push(K.Codes, K.Count)) return;
    Pop();
  }
}

void PointerSteps::Clear() {
  Runs_.clear();
  DragX_ = DragY_ = Spread_ = 0;
  Nearer_ = Focal_ = 0;
  EscOwed_ = false;
}

void PointerSteps::PutEscAhead(KeyboardBuffer& Keys) {
  Clear();
  EscOwed_ = true;
  PassTo(Keys);
}
