// The help that F1 and ? show in the window: the keys and gestures on a
// card over the picture, drawn into the picture's 32-bit pixels (320x200),
// so that it scales with the picture. The picture around the text is
// darkened to a quarter, so that the text reads on any view.
#pragma once

#include <cstdint>
#include <span>

#include "host/show/key_help.h"

// Draws the card of Lines, under a heading, centred on Pixels (0xAARRGGBB,
// kScreenWidth x kScreenHeight).
void DrawHelpCard(std::span<const HelpLine> Lines, std::uint32_t* Pixels);
