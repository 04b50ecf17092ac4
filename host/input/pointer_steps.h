// Pointer gestures in the window and on the web page as the keys that move
// the view, so that every view a drag, a pinch or the wheel reaches is one
// the keys reach:
//
// - a drag (the left button, a finger, a pen) turns the figure under the
//   hand: motion to the left or right is Left or Right, down or up is Page
//   Up or Page Down, one step for each 1/36 of the picture's width the
//   pointer travels (a drag across the picture is a full turn of 10-degree
//   steps);
// - two fingers moving apart zoom in, a longer focal length (+), together
//   zoom out (-), one step for each 1/36 of the picture's width by which the
//   distance between them changes;
// - the wheel zooms too, one step a notch: turned away from the user a
//   longer focal length (+), toward the user a shorter one (-). The focal
//   length is the clean zoom: the figure grows and shrinks whole, where
//   moving nearer lets the near limit cut it open. With Shift the wheel
//   moves nearer (away: Up) or farther (toward: Down) instead.
//
// Motion short of a step is kept for the next motion, so slow drags and the
// fine fractions of high-resolution wheels and touchpads add up; a step is
// made only after a whole stretch of motion in its direction since the
// last one. The steps wait here, in order, until the keyboard buffer has
// room: a fast drag loses none of them.
#pragma once

#include <cstdint>
#include <deque>

#include "pc/keyboard_buffer.h"

enum class ViewKey : std::uint8_t { Left, Right, PageUp, PageDown, Up, Down, Plus, Minus };

// What a turn of the wheel changes: the focal length (the plain wheel, and
// Ctrl+wheel, which is also how browsers give a touchpad's pinch), or the
// distance (Shift+wheel).
enum class WheelMeans : std::uint8_t { Focal, Distance };

// The key codes a view key gives the program: 0 and the scan code, or the
// character.
struct Keystroke {
  std::uint8_t Codes[2];
  std::uint8_t Count;
};
Keystroke KeystrokeOf(ViewKey K);

// A drag across the picture's width is this many steps.
inline constexpr int kStepsPerPictureWidth = 36;

class PointerSteps {
 public:
  // The pointer moved by (Dx, Dy) (right and down positive) during a drag,
  // over a picture PictureW wide: whole units of one size for all three,
  // the window's pixels or finer ones of the page's.
  void Drag(int Dx, int Dy, int PictureW);
  // The distance between two fingers grew by Change (shrank when negative),
  // in the units of Drag.
  void Pinch(int Change, int PictureW);
  // The button was let go, or a finger came or went: motion short of a
  // step is forgotten, and the next gesture starts afresh.
  void EndDrag();
  // The wheel turned by Notches, positive away from the user; fractions
  // come from high-resolution wheels and touchpads.
  void Wheel(double Notches, WheelMeans Means);

  bool Empty() const { return Runs_.empty(); }
  // The oldest step not yet taken; only when not Empty().
  ViewKey Front() const { return Runs_.front().Key; }
  void Pop();
  // Moves the oldest steps into Keys while it has room; the rest wait.
  void PassTo(KeyboardBuffer& Keys);
  // Drops the steps not yet taken and every remainder.
  void Clear();
  // Esc was typed: it goes ahead of the steps still waiting, which are
  // dropped, and is never dropped itself: it goes into Keys now, or waits
  // here for room, ahead of any later step. So Esc ends the program within
  // the keyboard buffer's few views whatever a wheel or a drag has queued.
  void PutEscAhead(KeyboardBuffer& Keys);

 private:
  void Add(ViewKey Key, long long Count);
  // Whole steps out of a remainder, for Stretch units a step; the rest
  // stays.
  void Take(long long& Rest, long long Stretch, ViewKey Plus, ViewKey Minus);

  struct Run {
    ViewKey Key;
    long long Count;
  };
  std::deque<Run> Runs_;
  // Drag and pinch motion short of a step, in 1/36 units; wheel notches
  // short of one.
  long long DragX_ = 0, DragY_ = 0, Spread_ = 0;
  double Nearer_ = 0, Focal_ = 0;
  bool EscOwed_ = false;  // Esc waits for room, ahead of every step
};
