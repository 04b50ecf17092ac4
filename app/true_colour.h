// A picture of 8-bit indices in 32-bit colour, for the back ends that show
// true colour (host/rgba.h): the conversion runs on the render path in use,
// with its vector code where it has some.
#pragma once

#include <cstdint>

// Out[k] = Lookup[In[k]] for k < n.
void IndexedToPixels(const std::uint8_t* In, int n, const std::uint32_t (&Lookup)[256],
                     std::uint32_t* Out);
