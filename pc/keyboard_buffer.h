// The PC's keyboard buffer: the keystrokes typed ahead of the program, 15 of
// them as in the BIOS; a key that comes while it is full is dropped, as the
// PC dropped it (with a beep, which we leave out), so that a held or pasted
// run of keys cannot pile up a long backlog. A keystroke is one code, or 0
// and a scan code for a key without a character; it leaves the buffer when
// its first code is read, its scan code following on the next read. Every
// back end that keeps keys of its own keeps them here.
#pragma once

#include <cstdint>

class KeyboardBuffer {
 public:
  static constexpr int kCapacity = 15;

  // Adds one keystroke of Count (1 or 2) codes; false when it was dropped.
  bool Push(const std::uint8_t* Codes, int Count) {
    if (Size_ == kCapacity || Count < 1 || Count > 2) return false;
    Slot& S = Slots_[(Head_ + Size_++) % kCapacity];
    S.Codes[0] = Codes[0];
    S.Codes[1] = Count == 2 ? Codes[1] : 0;
    S.Count = static_cast<std::uint8_t>(Count);
    return true;
  }
  bool Push(std::uint8_t Code) { return Push(&Code, 1); }

  // The next code, or -1 when there is none.
  int Take() {
    if (HasRest_) {
      HasRest_ = false;
      return Rest_;
    }
    if (Size_ == 0) return -1;
    const Slot& S = Slots_[Head_];
    Head_ = (Head_ + 1) % kCapacity;
    --Size_;
    if (S.Count == 2) {
      Rest_ = S.Codes[1];
      HasRest_ = true;
    }
    return S.Codes[0];
  }

  bool Empty() const { return Size_ == 0 && !HasRest_; }
  // Between the two codes of a keystroke: its scan code is read next.
  bool MidKeystroke() const { return HasRest_; }
  // Keystrokes waiting (the scan code of one being read is not counted).
  int Size() const { return Size_; }
  void Clear() { Size_ = Head_ = 0, HasRest_ = false; }

 private:
  struct Slot {
    std::uint8_t Codes[2];
    std::uint8_t Count;
  };
  Slot Slots_[kCapacity] = {};
  int Head_ = 0, Size_ = 0;
  std::uint8_t Rest_ = 0;
  bool HasRest_ = false;
};
