// The page's keys and gestures, as the program's own rules make key codes of
// them: the page hands over each key pressed (page_keys.h) and each motion of
// a drag, a pinch or the wheel on the canvas (host/input/pointer_steps.h),
// the codes wait in the PC's keyboard buffer of 15 keystrokes
// (pc/keyboard_buffer.h), and the page takes them out one at a time when the
// program asks it for a key. The page calls the C functions below (exported
// from the module, see web/page.js).
#pragma once

// The scan code that follows the 0 of a key without a character, once the
// program has read that 0: it comes at once, as on the PC. -1 otherwise.
int TakeScanCode();

extern "C" {
// The room for the names of a key pressed on the page: KeyboardEvent's code
// and key (a button's: no code, and the key it stands for), which the page
// writes there, each as UTF-8 ending in a 0 byte of shadowcube_name_room()
// bytes at most, before it calls shadowcube_key_down. (ccall would pass
// them, but called while the program waits for a key it gives its answer
// only after that wait.)
char* shadowcube_key_code();
char* shadowcube_key_key();
int shadowcube_name_room();
// The key whose names are in the room, with Held true when Ctrl, Alt or
// Meta is down, from one of the page's buttons when Button is true (else
// the keyboard). Returns "" for a key that is not the program's, which the
// browser keeps; "program" for one that went into the keyboard buffer (or
// was dropped, the buffer being full); "depth" or "light" for F2 and F3,
// which ask the page to show that buffer; "inspect" for F4, the inspector;
// "help" for F1 and ?; "escape" for Esc on the keyboard, which closes the
// help (page_keys.h).
const char* shadowcube_key_down(int Held, int Button);
// Gestures on the canvas: motion in whole units of one size (the page's are
// finer than a pixel), over a picture Width such units wide.
void shadowcube_drag(int Dx, int Dy, int Width);
void shadowcube_pinch(int Change, int Width);
// A button let go, a finger more or fewer: the next gesture starts afresh.
void shadowcube_gesture_restart();
// Notches of the wheel, positive away from the user: the focal length, or
// with Distance true (Shift held) nearer and farther.
void shadowcube_wheel(double Notches, int Distance);
// The next code in the keyboard buffer, or -1 when none waits.
int shadowcube_take_key();
}
