// Turns the bytes a terminal sends into the key codes of the PC console: a
// key without a character (arrows, Page Up, Page Down, Home, F1, ...) comes
// as 0 and then its scan code, Enter as 13, a lone Esc as 27, other bytes as
// themselves; Ctrl-C is no key but an interrupt. F1 and ? (the help), F2
// and F3 (they switch what is shown), F4 (the inspector), F9 and F12 (a
// recording, a screenshot) are the terminal back end's own keys: they are
// kept apart and never reach the program, and so are the presses of xterm's
// SGR mouse reports (ESC [ < b ; x ; y M), which the inspector turns on.
// The keys wait in the PC's keyboard buffer, 15 keystrokes, and those
// beyond are dropped (a reader of keys from a pipe feeds no more than there
// is Room for). It only
// decodes; the terminal handling around it decides how long to wait before
// a pending Esc counts as a key of its own.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/keyboard_buffer.h"

class KeyDecoder {
 public:
  // One byte read from the terminal.
  void Feed(std::uint8_t Byte);
  // The short wait after a started sequence ran out with no byte: an Esc on
  // its own becomes the Esc key, a sequence cut off later is dropped.
  void Expire();
  // True while a sequence is started and not finished: the reader should
  // wait only a short time for its next byte.
  bool Waiting() const { return State_ != State::Ground; }
  // The next decoded key code (0..255), or -1 when none is ready.
  int Take() { return Codes_.Take(); }
  // Bytes that can be fed now without a key being dropped for want of room
  // (a byte may finish two keystrokes: an Esc and itself).
  int Room() const { return (KeyboardBuffer::kCapacity - Codes_.Size()) / 2; }
  // The scan code of the next of the back end's own keys pressed (kScanF1
  // for F1 and for ?, kScanF2, kScanF3, kScanF4, kScanF9, kScanF12), or -1.
  int TakeOwn();
  // The next mouse button pressed: its button number (0 the left one) and
  // the cell, column and row from 1. False when none came.
  struct MousePress {
    int Button, Column, Row;
  };
  bool TakeMouse(MousePress& Out);
  // True once after a Ctrl-C came (it is not among the keys).
  bool TakeInterrupt();
  // True once after the terminal's answer to the device attributes came
  // (ESC [ ? ... c, swallowed as every reply is).
  bool TakeAnswer();

 private:
  enum class State { Ground, Escape, Csi, Ss3, LinuxFunction };
  void Ground(std::uint8_t Byte);
  void FinishCsi(std::uint8_t Final);
  void FinishSs3(std::uint8_t Final);
  void Scan(int Code);
  void Key(int Code);

  State State_ = State::Ground;
  // The first number of a CSI sequence and whether any other parameter
  // bytes (a second number, a private marker) came with it.
  int FirstNumber_ = 0;
  bool InFirstNumber_ = true;
  bool Private_ = false;
  // An SGR mouse report: ESC [ < and three numbers.
  bool Mouse_ = false;
  int Numbers_[3] = {};
  int NumberCount_ = 0;
  bool Started_ = false;
  bool Interrupt_ = false;
  bool Answer_ = false;
  bool Question_ = false;  // the CSI sequence began with '?'

  KeyboardBuffer Codes_;
  std::deque<std::uint8_t> Own_;
  std::deque<MousePress> Presses_;
};
