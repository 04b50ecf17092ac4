// The stack the program needs. The renderer keeps its large tables in
// static storage, so that a small stack limit (ulimit -s 64) is enough; the
// desktop's libraries need some tens of kilobytes more than that. A limit
// below what the program needs is refused at the start, with one line,
// rather than ending in a crash somewhere in the first view.
#pragma once

#include <string>

// The least stack, in bytes, that every back end has been run with.
inline constexpr long kLeastStackBytes = 48 * 1024;

// False, with the message, when the stack limit is below kLeastStackBytes.
bool StackIsLargeEnough(std::string& Error);
