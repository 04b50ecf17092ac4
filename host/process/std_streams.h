// The standard descriptors and standard output.
#pragma once

#include <string_view>

// Run first thing in main: opens /dev/null on each of descriptors 0, 1 and
// 2 that is closed, so that no file the program opens later takes one of
// their numbers (an error message written into a picture, a pipe of ours
// read as the keys); a closed standard input then reads as an empty one,
// the end of the keys. Ignores SIGPIPE: a write to a closed pipe fails with
// EPIPE like any other failed write, and is reported.
void PrepareStandardStreams();

// Writes Text to standard output and flushes it. On failure (also when
// standard output was closed at start) tells so once on standard error,
// when that works, and returns false; StandardOutputFailed() is true from
// then on.
bool PrintToStandardOutput(std::string_view Text);
bool StandardOutputFailed();

// Standard output carries a file (--screenshot -, --gif -): from now on
// what the program would print there (the paths of F12's and F9's files)
// goes to standard error, so that the file stays whole.
void GiveStandardOutputToFile();

// While the terminal back end draws on standard output, what would be
// printed there (the paths of F12's and F9's files, which the line under
// the picture names, an --inspect history) is held, and printed once the
// terminal has its screen back: it would land in the picture, and go with
// it.
void LendStandardOutputToScreen(bool Lent);
