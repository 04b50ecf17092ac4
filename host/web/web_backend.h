// The web back end: frames go to the page's canvas, keys come from the
// page's key queue. Built with emscripten and Asyncify, so that NextKey()
// can wait for a key while the browser goes on running the page.
//
// The page script (web/page.js) passes an object `shadowcubePage` into the
// module with three methods: show(rgba, words) paints one 320x200 RGBA
// frame and shows the view in words (view_words.h) under it,
// nextKey() returns a promise of the next key code, ended() says that the
// program has returned.
#pragma once

#include <cstdint>

#include "pc/backend.h"
#include "pc/screen_size.h"

class WebBackend final : public Backend {
 public:
  void Show(const Frame& F) override;
  int NextKey() override;
  // Tells the page that the program has ended (after Esc).
  void Ended();

 private:
  // The frame as canvas ImageData wants it: red, green, blue, alpha bytes.
  std::uint32_t Rgba_[kScreenPixels];
};
