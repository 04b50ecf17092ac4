// What the terminal answers when asked, at the start, what it can show: the
// primary device attributes (ESC [ c, answered ESC [ ? 62 ; 4 ; ... c, where
// 4 means sixel graphics) and the size of its text area in pixels
// (ESC [ 14 t, answered ESC [ 4 ; height ; width t). Every terminal that
// talks VT100 answers the first, and answers in order, so the attributes
// are asked last and their answer ends the wait.
#pragma once

#include <string>
#include <string_view>

// The questions, in the order sent.
inline constexpr char kAskPixelSize[] = "\x1b[14t";
inline constexpr char kAskAttributes[] = "\x1b[c";

struct TerminalReplies {
  bool Attributes = false;              // the answer to ESC [ c came
  bool Sixel = false;                   // and it names sixel graphics (4)
  int PixelWidth = 0, PixelHeight = 0;  // from ESC [ 14 t; 0 when not answered
};

// Takes the answers out of Bytes, read from the terminal since the
// questions went out, into Out; every other byte (a key typed meanwhile)
// is appended to Rest in order. An answer cut off at the end of Bytes is
// left in Rest too.
void TakeReplies(std::string_view Bytes, TerminalReplies& Out, std::string& Rest);
