/*
 * Turns sixel data into palette indices and register colours through libsixel, copying the
 * decoder's buffers into the vectors of Out and freeing them before it returns true.
 */
#include "sixel_decoder.h"

#include <sixel/sixel.h>

#include <cstdlib>

bool DecodeSixel(std::string_view Data, DecodedSixel& Out, std::string& Error) {
  std::string Copy(Data);  // libsixel takes the data as writable
  unsigned char *Pixels = nullptr, *Palette = nullptr;
  int Colours = 0;
  const SIXELSTATUS St =
      sixel_decode_raw(reinterpret_cast<unsigned char*>(Copy.data()), static_cast<int>(Copy.size()),
                       &Pixels, &Out.Width, &Out.Height, &Palette, &Colours, nullptr);
  if (SIXEL_FAILED(St)) {
    Error = std::string("libsixel cannot decode it: ") + sixel_helper_format_error(St);
    return false;
  }
  // One byte a pixel; the width is widened first so that the product is not computed in int.
  Out.Indices.assign(Pixels, Pixels + static_cast<std::size_t>(Out.Width) * Out.Height);
  Out.Palette.assign(Palette, Palette + 3 * static_cast<std::size_t>(Colours));
  std::free(Pixels);
  std::free(Palette);
  return true;
}
