// The sixel encoder of libsixel (Debian: libsixel-dev), given the palette
// indices as they are (PAL8) with the palette as its 256 colours: it then
// encodes each index as its own register, with no colour search or dither.
#include <sixel/sixel.h>

#include "host/terminal/sixel_picture.h"
#include "pc/vga.h"

struct SixelEncoder::State {
  sixel_dither_t* Dither = nullptr;
  sixel_output_t* Output = nullptr;
  std::string* Sink = nullptr;
};

namespace {

// The context is the State's Sink: the string the current Encode appends to.
int Collect(char* Data, int Size, void* Context) {
  (*static_cast<std::string**>(Context))->append(Data, static_cast<std::size_t>(Size));
  return 0;
}

std::string Reason(const char* What, SIXELSTATUS Status) {
  return std::string("cannot ") + What + ": " + sixel_helper_format_error(Status);
}

}  // namespace

SixelEncoder::SixelEncoder() : State_(std::make_unique<State>()) {}

SixelEncoder::~SixelEncoder() {
  if (State_->Output) sixel_output_unref(State_->Output);
  if (State_->Dither) sixel_dither_unref(State_->Dither);
}

bool SixelEncoder::Available(std::string&) { return true; }

bool SixelEncoder::Encode(const std::vector<std::uint8_t>& Indices, int Width, int Height,
                          const std::uint8_t (*Palette)[3], std::string& Out, std::string& Error) {
  State& S = *State_;
  if (!S.Dither) {
    if (const SIXELSTATUS St = sixel_dither_new(&S.Dither, 256, nullptr); SIXEL_FAILED(St)) {
      S.Dither = nullptr;
      Error = Reason("make a sixel palette", St);
      return false;
    }
    sixel_dither_set_pixelformat(S.Dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_dither_set_diffusion_type(S.Dither, SIXEL_DIFFUSE_NONE);
    sixel_dither_set_optimize_palette(S.Dither, 1);  // 1: keep all 256 registers, in order
  }
  if (!S.Output) {
    if (const SIXELSTATUS St = sixel_output_new(&S.Output, Collect, &S.Sink, nullptr);
        SIXEL_FAILED(St)) {
      S.Output = nullptr;
      Error = Reason("start sixel output", St);
      return false;
    }
    sixel_output_set_palette_type(S.Output, SIXEL_PALETTETYPE_RGB);
  }
  S.Sink = &Out;
  unsigned char Colours[256 * 3];
  for (int i = 0; i < 256; ++i)
    for (int k = 0; k < 3; ++k) Colours[3 * i + k] = Expand6(Palette[i][k]);
  sixel_dither_set_palette(S.Dither, Colours);
  // libsixel takes the pixels as writable but only reads them.
  auto* Pixels = const_cast<unsigned char*>(Indices.data());
  if (const SIXELSTATUS St = sixel_encode(Pixels, Width, Height, 8, S.Dither, S.Output);
      SIXEL_FAILED(St)) {
    Error = Reason("encode the sixel image", St);
    return false;
  }
  return true;
}
