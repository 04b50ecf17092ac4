/*
 * Turns each frame into RGBA bytes for the page's script, which also supplies the keys.
 */
#include "platform/web/web_backend.h"

#include <emscripten.h>

#include "platform/vga.h"

// The page's side of these three is in web/page.js.
// clang-format off
EM_JS(void, PageShow, (const std::uint8_t* Rgba), {
  Module.shadowcubePage.show(HEAPU8.subarray(Rgba, Rgba + 320 * 200 * 4));
});

// The await suspends the calling C++ code until the page's promise settles, leaving the browser
// free to run meanwhile.
EM_ASYNC_JS(int, PageNextKey, (), {
  return await Module.shadowcubePage.nextKey();
});

EM_JS(void, PageEnded, (), {
  Module.shadowcubePage.ended();
});
// clang-format on

void FrameToRgba(const Frame& F, std::uint8_t (&Rgba)[320 * 200 * 4]) {
  std::uint8_t* Out = Rgba;
  for (int i = 0; i < kFrameBytes; ++i) {
    const std::uint8_t* Register = F.Palette[F.Pixels[i]];
    *Out++ = Expand6(Register[0]);
    *Out++ = Expand6(Register[1]);
    *Out++ = Expand6(Register[2]);
    *Out++ = 255;
  }
}

void WebBackend::Show(const Frame& F) {
  FrameToRgba(F, Rgba_);
  // The page receives a view of Rgba_, not a copy, and the next Show overwrites those bytes.
  PageShow(Rgba_);
}

int WebBackend::NextKey() { return PageNextKey() & 0xFF; }

void WebBackend::Ended() { PageEnded(); }
