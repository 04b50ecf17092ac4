#include "host/web/web_backend.h"

#include <emscripten.h>

#include "host/rgba.h"
#include "host/view_words.h"
#include "host/web/page_input.h"

// The page's side of these three is in web/page.js.
// clang-format off
EM_JS(void, PageShow, (const std::uint8_t* Picture, int Width, int Height, const char* Words), {
  Module.shadowcubePage.show({
    width: Width,
    height: Height,
    picture: Picture,
    words: UTF8ToString(Words),
  });
});

EM_ASYNC_JS(int, PageNextKey, (), {
  return await Module.shadowcubePage.nextKey();
});

EM_JS(void, PageEnded, (), {
  Module.shadowcubePage.ended();
});
// clang-format on

namespace {

const std::uint8_t* Bytes(const std::uint32_t* Pixels) {
  return reinterpret_cast<const std::uint8_t*>(Pixels);
}

}  // namespace

void WebBackend::Show(const Frame& F) {
  FrameToPixels(F, PixelLayout::RgbaBytes, Picture_);
  ++Views_;
  PageShow(Bytes(Picture_), kScreenWidth, kScreenHeight, ViewInWords(ReadView()).c_str());
}

const std::uint8_t* WebBackend::BufferPicture(Shown What) {
  if (What == Shown::Light) {
    if (!HaveLight_) {
      HaveLight_ = true;
      MakeBufferView(Shown::Light, PixelAspect::Vga, Buffer_);
      GreyToPixels(Buffer_.Grey, PixelLayout::RgbaBytes, Light_);
      LightCaption_ = ShownCaption(Shown::Light, Buffer_.Range);
    }
    return Bytes(Light_);
  }
  if (DepthOf_ != Views_) {
    DepthOf_ = Views_;
    MakeBufferView(Shown::Depth, PixelAspect::Vga, Buffer_);
    GreyToPixels(Buffer_.Grey, PixelLayout::RgbaBytes, Depth_);
    DepthCaption_ = ShownCaption(Shown::Depth, Buffer_.Range);
  }
  return Bytes(Depth_);
}

const std::string& WebBackend::BufferCaption(Shown What) const {
  return What == Shown::Light ? LightCaption_ : DepthCaption_;
}

int WebBackend::NextKey() {
  if (const int Scan = TakeScanCode(); Scan >= 0) return Scan;
  return PageNextKey() & 0xFF;
}

void WebBackend::Ended() { PageEnded(); }
