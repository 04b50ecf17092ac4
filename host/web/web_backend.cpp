#include "host/web/web_backend.h"

#include <emscripten.h>

#include "host/rgba.h"
#include "host/view_words.h"

// The page's side of these three is in web/page.js.
// clang-format off
EM_JS(void, PageShow, (const std::uint8_t* Rgba, int Bytes, const char* Words), {
  Module.shadowcubePage.show(HEAPU8.subarray(Rgba, Rgba + Bytes), UTF8ToString(Words));
});

EM_ASYNC_JS(int, PageNextKey, (), {
  return await Module.shadowcubePage.nextKey();
});

EM_JS(void, PageEnded, (), {
  Module.shadowcubePage.ended();
});
// clang-format on

void WebBackend::Show(const Frame& F) {
  FrameToPixels(F, PixelLayout::RgbaBytes, Rgba_);
  PageShow(reinterpret_cast<const std::uint8_t*>(Rgba_), static_cast<int>(sizeof Rgba_),
           ViewInWords(ReadView()).c_str());
}

int WebBackend::NextKey() { return PageNextKey() & 0xFF; }

void WebBackend::Ended() { PageEnded(); }
