#include "host/web/web_backend.h"

#include <emscripten.h>

#include "host/rgba.h"
#include "host/view_words.h"
#include "host/web/page_input.h"

// The page's side of these three is in web/page.js.
// clang-format off
EM_JS(void, PageShow, (const std::uint8_t* Picture, const std::uint8_t* Depth,
                       const char* DepthCaption, const std::uint8_t* Light,
                       const char* LightCaption, int Width, int Height, const char* Words), {
  const Bytes = Width * Height * 4;
  Module.shadowcubePage.show({
    width: Width,
    height: Height,
    picture: HEAPU8.subarray(Picture, Picture + Bytes),
    depth: HEAPU8.subarray(Depth, Depth + Bytes),
    depthCaption: UTF8ToString(DepthCaption),
    light: HEAPU8.subarray(Light, Light + Bytes),
    lightCaption: UTF8ToString(LightCaption),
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
  MakeBufferView(Shown::Depth, PixelAspect::Vga, Buffer_);
  GreyToPixels(Buffer_.Grey, PixelLayout::RgbaBytes, Depth_);
  const std::string DepthCaption = ShownCaption(Shown::Depth, Buffer_.Range);
  if (!HaveLight_) {
    HaveLight_ = true;
    MakeBufferView(Shown::Light, PixelAspect::Vga, Buffer_);
    GreyToPixels(Buffer_.Grey, PixelLayout::RgbaBytes, Light_);
    LightCaption_ = ShownCaption(Shown::Light, Buffer_.Range);
  }
  PageShow(Bytes(Picture_), Bytes(Depth_), DepthCaption.c_str(), Bytes(Light_),
           LightCaption_.c_str(), kScreenWidth, kScreenHeight, ViewInWords(ReadView()).c_str());
}

int WebBackend::NextKey() {
  if (const int Scan = TakeScanCode(); Scan >= 0) return Scan;
  return PageNextKey() & 0xFF;
}

void WebBackend::Ended() { PageEnded(); }
