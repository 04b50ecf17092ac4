// A font of 5x7 pixel glyphs in cells of 6x9, for the text the window
// draws over its picture (the help card): printable ASCII, 32..126. The
// eighth row of a glyph is for the tails of g, j, p, q, y and the commas.
#pragma once

#include <cstdint>

inline constexpr int kGlyphWidth = 5, kGlyphHeight = 8;
inline constexpr int kCellWidth = 6, kCellHeight = 9;

// The 8 rows of character C's glyph, top first, each of 5 bits with the
// leftmost pixel the highest; a character outside the font shows as '?'.
const std::uint8_t* GlyphRows(char C);
