// The web back end: frames go to the page's canvas, keys come from the
// keyboard buffer that the page's keys and gestures fill (page_input.h).
// Built with emscripten and Asyncify, so that NextKey() can wait for a key
// while the browser goes on running the page.
//
// The page script (web/page.js) passes an object `shadowcubePage` into the
// module with three methods: show(view) paints one view, nextKey() returns
// a promise of the next key code (from the address's keys, then from the
// keyboard buffer), ended() says that the program has returned. A view
// carries its size and three RGBA pictures, the program's own and its depth
// and light buffers as grey pictures with their captions, so that the
// page's buttons switch between them without asking the program, and the
// view in words (view_words.h) for under the picture.
#pragma once

#include <cstdint>
#include <string>

#include "host/buffers/shown.h"
#include "pc/backend.h"
#include "pc/screen_size.h"

class WebBackend final : public Backend {
 public:
  void Show(const Frame& F) override;
  int NextKey() override;
  // Tells the page that the program has ended (after Esc).
  void Ended();

 private:
  // The pictures as canvas ImageData wants them: red, green, blue, alpha bytes.
  std::uint32_t Picture_[kScreenPixels];
  std::uint32_t Depth_[kScreenPixels];
  std::uint32_t Light_[kScreenPixels];  // made once: the light buffer never changes
  std::string LightCaption_;
  bool HaveLight_ = false;
  BufferView Buffer_;
};
