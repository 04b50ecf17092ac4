// The web back end: frames go to the page's canvas, keys come from the
// keyboard buffer that the page's keys and gestures fill (page_input.h).
// Built with emscripten and Asyncify, so that NextKey() can wait for a key
// while the browser goes on running the page.
//
// The page script (web/page.js) passes an object `shadowcubePage` into the
// module with three methods: show(view) paints one view, nextKey() returns
// a promise of the next key code (from the address's keys, then from the
// keyboard buffer), ended() says that the program has returned. A view
// carries its size, where its RGBA picture lies in the module's memory
// (the page paints it from there, copying nothing), and the view in words
// (host/show/view_words.h) for under the picture. The depth and light buffers' grey
// pictures are made only when the page shows one, by
// shadowcube_buffer_picture(), for the last view shown: the program waits
// for a key whenever the page's script runs, so its buffers are that
// view's.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "host/show/backend_settings.h"
#include "host/show/shown.h"
#include "pc/backend.h"
#include "pc/screen_size.h"

class WebBackend final : public Backend {
 public:
  WebBackend();
  // Tells the page that the program has ended (after Esc).
  ~WebBackend() override;
  void Show(const Frame& F) override;
  int NextKey() override;
  // The grey picture of the depth or the light buffer of the last view
  // shown, RGBA, made at the first call for that view (the light buffer's
  // once: it never changes), and its caption.
  const std::uint8_t* BufferPicture(Shown What);
  const std::string& BufferCaption(Shown What) const;
  const Frame* Last() const { return Views_ > 0 ? &Last_ : nullptr; }

 private:
  // The pictures as canvas ImageData wants them: red, green, blue, alpha bytes.
  std::uint32_t Picture_[kScreenPixels];
  std::uint32_t Depth_[kScreenPixels];
  std::uint32_t Light_[kScreenPixels];
  std::string DepthCaption_, LightCaption_;
  // The last frame shown: its buffers stay the view's while the program
  // waits for the next key, which is whenever the page's script runs.
  Frame Last_{};
  // Views shown, and the view whose depth picture Depth_ holds.
  long Views_ = 0, DepthOf_ = -1;
  bool HaveLight_ = false;
  BufferView Buffer_;
};

// The frame the page shows, or null before the first (and after the end).
const Frame* LastShownFrame();

// Opens as every back end does; it never fails.
std::unique_ptr<Backend> OpenWebBackend(const BackendSettings& S, std::string& Error);
