#include "host/web/page_inspect.h"

#include <emscripten.h>

#include <string>

#include "app/inspect.h"
#include "host/show/history_words.h"
#include "host/show/rgba.h"
#include "host/web/web_backend.h"

namespace {

// Statics: the history holds every visit in full, the pictures are a
// screen each.
PixelHistory History;
FrameSteps Steps;
std::string Text;
std::uint8_t Indices[kScreenPixels];
std::uint32_t Picture[kScreenPixels];

// The palette of the view on the canvas.
const std::uint8_t (*Palette())[3] {
  const Frame* F = LastShownFrame();
  return F ? F->Palette : nullptr;
}

const char* Told(int X, int Y, std::string (*Say)(const PixelHistory&, const std::uint8_t (*)[3])) {
  Text.clear();
  if (Palette() && InspectPixel(X, Y, History)) Text = Say(History, Palette());
  return Text.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* shadowcube_inspect_text(int X, int Y) {
  return Told(X, Y, HistoryText);
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_inspect_json(int X, int Y) {
  return Told(X, Y, HistoryJson);
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_inspect_short(int X, int Y) {
  return Told(X, Y,
              [](const PixelHistory& H, const std::uint8_t(*)[3]) { return HistoryShort(H); });
}

EMSCRIPTEN_KEEPALIVE int shadowcube_steps() {
  if (!Palette()) return 0;
  InspectSteps(Steps);
  return Steps.Count;
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_step_words(int Step) {
  Text = Step < Steps.Count ? StepWords(Steps, Step) : std::string();
  return Text.c_str();
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shadowcube_step_picture(int Step) {
  if (!Palette()) return nullptr;
  StepPicture(Step, Indices);
  FrameToPixels(Frame{Indices, Palette()}, PixelLayout::RgbaBytes, Picture);
  return reinterpret_cast<const std::uint8_t*>(Picture);
}

}  // extern "C"
