// The per-pixel code for the pixels of a batch that the checked shading
// leaves unsettled.
#pragma once

#include <cstdint>

namespace batch_detail {

// Shades the pixels Batch.Scratch.Unsure lists one by one, as DrawPixelPlain
// does, from their summed values: a run in closed form is summed as far as
// the last of its pixels in the list.
void ShadeUnsurePixels(std::uint8_t* Frame);

}  // namespace batch_detail
