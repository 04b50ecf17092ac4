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

// Writes all of Bytes to Fd, a standard descriptor, as a blocking write
// would, but giving way to the signals that end the program: once one has
// come (host/process/exit_signals.h), a terminal that has stopped reading
// (Ctrl-S), a full pipe or a slow link gets a second more, and then the
// rest is given up so that the program ends within the two seconds its
// other exits keep. True when all went out; false, with errno, when the
// write failed or was given up (errno EINTR).
bool WriteGivingWay(int Fd, std::string_view Bytes);

// The program's one line on standard error: "shadowcube: " and Message,
// written as WriteGivingWay writes.
void SayError(std::string_view Message);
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
