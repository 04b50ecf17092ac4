// The program's life: start-up, one turn per key, shut-down.
#pragma once

#include <concepts>

#include "scene/angles.h"

// Start-up in order: the window's cell rectangle, mode 13h, the palette, the
// frame, the screen depth-code coefficients, the figure, the starting view,
// the light transform and the light buffer.
void StartUp();

// Steps 1 to 5 of a turn: everything up to the wait for a key. The frame
// that getch() then shows is this view's (app/view_frame.h). It always
// draws, so it is how a view is drawn again on purpose (the reference
// checks do it while getch waits, and leave the frame and the depth buffer
// as they found them).
void DrawView();

// The view of a turn: put back as the turn before kept it where that turn's
// key changed nothing (app/kept_view.h), the bytes DrawView would draw;
// else drawn.
void ShowView();

// Keeps the view on screen for the next turn where the key just applied
// left the view's parameters as ShowView found them.
void KeepViewIfUnchanged();

// How many views DrawView has drawn since the program started.
long ViewsDrawn();

// The key table: the nine codes that change the view; every other code
// changes nothing.
void ApplyKey(int Ch);

// Blanks the image window through the video BIOS.
void BlankWindow();

// Text mode again.
void ShutDown();

// One turn: the view shown, then the key that NextKey gives (the program
// waits for it in getch, with the view on the screen), its action, and the
// window blanked. Returns the key.
template <class KeySource>
requires std::invocable<KeySource&>
int Turn(KeySource&& NextKey) {
  ShowView();
  const int Ch = NextKey();
  ApplyKey(Ch);
  KeepViewIfUnchanged();
  BlankWindow();
  return Ch;
}
// A turn whose key is known before the view is drawn.
inline void Turn(int Ch) {
  Turn([Ch] { return Ch; });
}

// The whole run: start-up, then one turn per key read by getch, until Esc.
void RunProgram();

// The step constants of the keys: the arrows and the pages turn by 10
// degrees and wrap to 10 or 350 degrees past a full turn (kFullTurn).
inline constexpr double kStepAngle = Degrees(10);
inline constexpr double kWrapHigh = Degrees(350);
inline constexpr int kFrameColor = 96;
