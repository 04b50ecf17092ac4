// The program's life: start-up, one turn per key, shut-down.
#pragma once

// Start-up in order: the window's cell rectangle, mode 13h, the palette, the
// frame, the screen depth-code coefficients, the figure, the starting view,
// the light transform and the light buffer.
void StartUp();

// Steps 1 to 5 of a turn: everything up to the wait for a key. The frame
// that getch() then shows is this view's (app/view_frame.h).
void DrawView();

// The key table: the nine codes that change the view; every other code
// changes nothing.
void ApplyKey(int Ch);

// Blanks the image window through the video BIOS.
void BlankWindow();

// Text mode again.
void ShutDown();

// The whole run: start-up, then draw, wait for a key, act, blank, until Esc.
void RunProgram();

// The step constants of the keys.
inline constexpr double kStepAngle = 0.17453292519943295;  // 10 degrees
inline constexpr double kWrapHigh = 6.1086523819801535;    // 350 degrees
inline constexpr double kFullTurn = 6.283185307179586;     // 2 pi
inline constexpr int kFrameColor = 96;
