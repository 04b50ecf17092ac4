// Outside text (an argument, a key item, a path, an environment value, an
// error text from the system or a library) as it appears in a message. It
// goes through here, and only here, so that a message stays one readable
// line whatever the text holds and can never drive the terminal it is
// printed on: control characters (C0, DEL and C1), bytes that are not UTF-8,
// backslashes and the quote mark are written as escapes; valid UTF-8 passes
// as it is; past 120 characters the text is cut, between two characters,
// to "...".
#pragma once

#include <string>
#include <string_view>

enum class Quoting {
  InQuotes,  // 'text': a name the user gave
  Bare,      // text: an error text from the system, which reads as prose
  Whole,     // 'text', never cut: a path printed for the reader to use
};

std::string Quote(std::string_view Text, Quoting How = Quoting::InQuotes);

// Whether Text appears as itself in quotes: nothing in it to escape.
bool NeedsNoEscapes(std::string_view Text);

// The system's text for an errno value, through Quote.
std::string SystemError(int Errno);
