#include "host/png_writer.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/output_file.h"
#include "host/quote.h"
#include "pc/vga.h"

namespace {

std::string Reason() { return std::strerror(errno); }

// libpng reports errors by longjmp; this frame holds only plain values so the
// jump skips no destructor.
bool EncodePng(std::FILE* File, const IndexedImage& Image) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_color palette[256];
  for (int i = 0; i < 256; ++i) {
    palette[i].red = Expand6(Image.Palette[i][0]);
    palette[i].green = Expand6(Image.Palette[i][1]);
    palette[i].blue = Expand6(Image.Palette[i][2]);
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, File);
  png_set_IHDR(png, info, static_cast<png_uint_32>(Image.Width),
               static_cast<png_uint_32>(Image.Height), 8, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 256);
  png_write_info(png, info);
  for (int y = 0; y < Image.Height; ++y) png_write_row(png, Image.Pixels + y * Image.Width);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool DecodePng(std::FILE* File, unsigned char (&Pixels)[kScreenPixels],
               unsigned char (&Palette)[256][3]) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, File);
  png_read_info(png, info);
  png_colorp colors = nullptr;
  int count = 0;
  bool ok = png_get_image_width(png, info) == kScreenWidth &&
            png_get_image_height(png, info) == kScreenHeight &&
            png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE &&
            png_get_bit_depth(png, info) == 8 && png_get_PLTE(png, info, &colors, &count) != 0 &&
            count == 256;
  if (ok) {
    for (int i = 0; i < 256; ++i) {
      Palette[i][0] = static_cast<unsigned char>(colors[i].red >> 2);
      Palette[i][1] = static_cast<unsigned char>(colors[i].green >> 2);
      Palette[i][2] = static_cast<unsigned char>(colors[i].blue >> 2);
    }
    for (int y = 0; y < kScreenHeight; ++y) png_read_row(png, Pixels + y * kScreenWidth, nullptr);
    png_read_end(png, nullptr);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

}  // namespace

bool WriteFramePng(const std::string& Path, const Frame& F, std::string& Error) {
  return WriteIndexedPng(Path, IndexedImage{kScreenWidth, kScreenHeight, F.Pixels, F.Palette},
                         Error);
}

bool WriteIndexedPng(const std::string& Path, const IndexedImage& Image, std::string& Error) {
  OutputFile Out;
  if (!Out.Open(Path, Error)) return false;
  if (!EncodePng(Out.Stream(), Image)) return Out.Fail(errno, Error);
  return Out.Commit(Error);
}

bool ReadFramePng(const std::string& Path, unsigned char (&Pixels)[kScreenPixels],
                  unsigned char (&Palette)[256][3], std::string& Error) {
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) {
    Error = "cannot read " + Quote(Path) + ": " + Reason();
    return false;
  }
  const bool ok = DecodePng(File, Pixels, Palette);
  std::fclose(File);
  if (!ok) Error = Quote(Path) + " is not a 320x200 indexed PNG of 256 colours";
  return ok;
}
