// What the picture's place shows: the program's picture, or one of the two
// buffers behind it, as grey pictures (buffer_image.h). F2 and F3 in the
// window and the terminal, and the page's buttons, switch between them;
// what the program draws, writes and reads stays the same.
#pragma once

#include <cstdint>
#include <string>

#include "host/show/buffer_image.h"
#include "host/show/pixel_aspect.h"
#include "pc/frame.h"
#include "pc/screen_size.h"

enum class Shown { Picture, Depth, Light };

// F2 asks for the depth buffer and F3 for the light buffer; asking for the
// one already shown goes back to the picture.
Shown SwitchTo(Shown Now, Shown Asked);

// A buffer as it is shown, and the band of codes its greys stretch over.
struct BufferView {
  CodeRange Range;
  std::uint8_t Grey[kScreenPixels];
};

// F's depth buffer or its light buffer as a picture. What must be Depth or
// Light. A frame without the buffer (a picture only) shows nothing drawn.
void MakeBufferView(Shown What, const Frame& F, PixelAspect Aspect, BufferView& Out);

// What the caption says of it: "depth buffer, codes 41210 far (dark) to
// 58390 near (white)"; empty for the picture.
std::string ShownCaption(Shown What, CodeRange R);
