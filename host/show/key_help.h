// The help that F1 and ? show over the picture: the keys and gestures of a
// front end, a line each, the key first and what it does after it. The
// window and the terminal draw these lines; the page has its own, in the
// same words (web/index.html).
#pragma once

#include <span>
#include <string>
#include <vector>

struct HelpLine {
  const char* Keys;  // "Left, Right"
  const char* What;  // "turn about the vertical axis"
};

enum class HelpFor { Window, Terminal };

// The lines of a front end, in the order they are shown.
std::vector<HelpLine> KeyHelp(HelpFor Where);

// The lines as text, each one's keys padded to the widest keys and two
// spaces more, so that what they do starts in one column.
std::vector<std::string> HelpColumns(std::span<const HelpLine> Lines);

// The heading over them.
inline constexpr char kHelpTitle[] = "shadowcube: keys";
// The help key named first where the line under the picture must be cut.
inline constexpr char kHelpKey[] = "F1 help";
