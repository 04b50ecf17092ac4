// The line under the terminal picture: the view in words and the keys, in
// the terminal's own colours, on the row right under the picture, which the
// picture always leaves free for it (FitPictureAboveLine).
#pragma once

#include <string>

#include "host/terminal/cell_picture.h"

// Words and Help on one line of at most Cols characters: both when they
// fit (Help after two spaces); else HelpKey, two spaces and as much of
// Words as fits, cut after a whole word (between characters only where not
// even one word fits), so that the key to the rest is always named. UTF-8,
// one column a character.
std::string StatusText(const std::string& Words, const std::string& Help,
                       const std::string& HelpKey, int Cols);

class StatusLine {
 public:
  // Forgets what the terminal shows (it was cleared): the next Paint
  // writes the line again.
  void Forget() { Known_ = false; }

  // Appends to Out the bytes that put Text (StatusText's, of at most Cols
  // characters) on the row under the picture placed at Fit in a terminal
  // of Cols x Rows; nothing when the picture leaves no row under it, or
  // when the line shows Text already.
  void Paint(const std::string& Text, const PictureFit& Fit, int Cols, int Rows, std::string& Out);

 private:
  bool Known_ = false;
  int Row_ = -1;
  std::string Shown_;
};
