// The terminal the program runs in: standard output must be one; keys are
// read from standard input, in raw mode when that is a terminal too. While
// the picture is up the terminal shows its alternate screen with the cursor
// hidden; it is given back as it was on every way out: the normal end, exit
// from anywhere, every signal that ends the program and a crash. A resize
// (SIGWINCH) wakes the wait for a key. SIGTSTP (Ctrl-Z, or sent from
// outside) gives the terminal back as it was and stops the program; SIGCONT
// (fg) wakes the wait, and the program takes the terminal again, only in
// the foreground. The signals that end the program are the exit signals'
// (host/process/exit_signals.h, installed here if the program has not): the
// terminal hooks itself into them, to wake the wait when the program is to
// end in order (SIGINT, SIGTERM, SIGHUP, ...), and to be given back before
// it ends at once (SIGQUIT, a crash).
//
// There is one terminal per process, so this is a set of free functions
// around one hidden state that the signal handlers share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Checks that standard output is a terminal, saves the settings of the
// input and installs the signal handlers. Changes nothing on screen.
bool TtyOpen(std::string& Error);
// Raw keys, the alternate screen and the hidden cursor. Once only, and only
// in the foreground: started in the background, the program first waits,
// changing nothing, until the shell gives it the terminal (stopped by
// SIGTTOU as terminal programs are, or looking now and then where that
// signal is ignored). False, with nothing changed, when SIGINT, SIGTERM or
// SIGHUP came meanwhile.
bool TtyEnter();

// The byte the terminal's settings name for Ctrl-Z (stty susp), or -1 when
// there is none (keys from a pipe, no signal keys, SIGTSTP ignored). Raw
// mode hands it to the program as a byte.
int TtySuspendKey();
// Does what the terminal would have done with it: stops the foreground job
// (SIGTSTP), which gives the terminal back first. Returns once continued.
void TtySuspend();
// True once after each SIGCONT: the program must call TtyResume and then
// draw everything again.
bool TtyTakeContinued();
// Takes the terminal again after a stop, with the settings it has now;
// continued in the background (bg), it first waits for the foreground as
// TtyEnter does.
void TtyResume();
// Gives the terminal back as it was and removes the handlers.
void TtyClose();

// The size in cells (80x24 when the terminal will not say), and where
// asked, in pixels (0 when the terminal does not say).
void TtySize(int& Cols, int& Rows, int* PixelWidth = nullptr, int* PixelHeight = nullptr);

// Whether keys come from the terminal too, so that it can be asked things.
bool TtyInputIsTerminal();

// Writes all of Bytes to the terminal in one go, waiting while it is full.
// A terminating signal that arrives meanwhile waits until the last byte is
// out, so the terminal is not left in the middle of a sequence, but for a
// second at most: a terminal that has stopped reading has the rest of the
// picture given up (and its reset is then best effort). False with a
// message when the terminal cannot be written to any more.
bool TtyWrite(const std::string& Bytes, std::string& Error);

enum class TtyEvent { Input, Timeout, Resized, Continued, Interrupted };
// Waits for input, a resize, a continue after a stop (see TtyTakeContinued),
// or TimeoutMs milliseconds (-1: no limit).
// Interrupted: SIGINT, SIGTERM or SIGHUP arrived (host/process/exit_signals.h), and the
// program wants Esc next; it stays so from then on.
TtyEvent TtyWait(int TimeoutMs);
// True once after each resize.
bool TtyTakeResize();
// True from the moment SIGINT, SIGTERM or SIGHUP went to the program.
bool TtyInterrupted();
// There is input to read now, or its end.
bool TtyInputReady();
// Reads what input there is: the byte count; 0 at the end of the input
// (the terminal hung up, the pipe closed); -1 when there is none just now.
long TtyRead(std::uint8_t* Buffer, std::size_t Size);
