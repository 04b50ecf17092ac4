#include "host/web/web_backend.h"

#include <emscripten.h>

#include "host/show/rgba.h"
#include "host/show/view_words.h"
#include "host/web/key_link.h"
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

EM_JS(void, PagePassedOver, (double Views), {
  Module.shadowcubePage.passedOver(Views);
});
// clang-format on

namespace {

// The one back end the page's exports below ask (main makes it).
WebBackend* Page = nullptr;

const std::uint8_t* Bytes(const std::uint32_t* Pixels) {
  return reinterpret_cast<const std::uint8_t*>(Pixels);
}

}  // namespace

WebBackend::WebBackend() { Page = this; }

WebBackend::~WebBackend() {
  Page = nullptr;
  PageEnded();
}

void WebBackend::Show(const Frame& F) {
  FrameToPixels(F, PixelLayout::RgbaBytes, Picture_);
  Last_ = F;
  ++Views_;
  PageShow(Bytes(Picture_), kScreenWidth, kScreenHeight, ViewInWords(F.View).c_str());
}

const std::uint8_t* WebBackend::BufferPicture(Shown What) {
  if (What == Shown::Light) {
    if (!HaveLight_) {
      HaveLight_ = true;
      MakeBufferView(Shown::Light, Last_, PixelAspect::Vga, Buffer_);
      GreyToPixels(Buffer_.Grey, PixelLayout::RgbaBytes, Light_);
      LightCaption_ = ShownCaption(Shown::Light, Buffer_.Range);
    }
    return Bytes(Light_);
  }
  if (DepthOf_ != Views_) {
    DepthOf_ = Views_;
    MakeBufferView(Shown::Depth, Last_, PixelAspect::Vga, Buffer_);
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
  // The address's keys are read first; the views of all but its last are
  // counted, not drawn.
  if (const std::uint64_t Passed = PassOverLinkedKeys()) {
    Views_ += static_cast<long>(Passed);
    PagePassedOver(static_cast<double>(Passed));
  }
  return PageNextKey() & 0xFF;
}

const Frame* LastShownFrame() { return Page ? Page->Last() : nullptr; }

std::unique_ptr<Backend> OpenWebBackend(const BackendSettings&, std::string&) {
  // On the heap: the pictures it converts are 256000 bytes each.
  return std::make_unique<WebBackend>();
}

// The page asks for a buffer's picture when it shows one: Which 0 is the
// depth buffer, 1 the light buffer.
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shadowcube_buffer_picture(int Which) {
  return Page ? Page->BufferPicture(Which == 1 ? Shown::Light : Shown::Depth) : nullptr;
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_buffer_caption(int Which) {
  return Page ? Page->BufferCaption(Which == 1 ? Shown::Light : Shown::Depth).c_str() : "";
}

}  // extern "C"
