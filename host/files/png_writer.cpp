#include "host/files/png_writer.h"

#include <png.h>

#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "host/files/output_file.h"
#include "host/text/quote.h"
#include "pc/vga.h"

namespace {

// PNG keeps 16-bit samples most significant byte first; libpng swaps them
// from and to the machine's order where that differs.
constexpr bool kSwapSamples = std::endian::native == std::endian::little;

// What one PNG file holds.
struct PngContent {
  int Width, Height, BitDepth, ColorType;
  const png_color* Palette;  // 256 entries, for PNG_COLOR_TYPE_PALETTE
  const char* Description;   // the text of that name, or empty
  const png_byte* Rows;      // Height rows of RowBytes each
  std::size_t RowBytes;
};

// libpng's own handlers print what went wrong on standard error, a second
// line beside the program's own message (which names the file and the
// system's reason): these say nothing and jump back.
[[noreturn]] void OnPngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnPngWarning(png_structp, png_const_charp) {}

// libpng reports errors by longjmp; these frames hold only plain values so
// the jump skips no destructor.
bool EncodePng(std::FILE* File, const PngContent& C) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_text Text{};
  Text.compression = PNG_TEXT_COMPRESSION_NONE;
  Text.key = const_cast<char*>("Description");
  Text.text = const_cast<char*>(C.Description);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, File);
  png_set_IHDR(png, info, static_cast<png_uint_32>(C.Width), static_cast<png_uint_32>(C.Height),
               C.BitDepth, C.ColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (C.Palette) png_set_PLTE(png, info, C.Palette, 256);
  if (*C.Description) png_set_text(png, info, &Text, 1);
  png_write_info(png, info);
  if (C.BitDepth == 16 && kSwapSamples) png_set_swap(png);
  for (int y = 0; y < C.Height; ++y)
    png_write_row(png, C.Rows + static_cast<std::size_t>(y) * C.RowBytes);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool EncodeIndexed(std::FILE* File, const IndexedImage& Image) {
  png_color Palette[256];
  for (int i = 0; i < 256; ++i)
    Palette[i] = {Expand6(Image.Palette[i][0]), Expand6(Image.Palette[i][1]),
                  Expand6(Image.Palette[i][2])};
  return EncodePng(File, {Image.Width, Image.Height, 8, PNG_COLOR_TYPE_PALETTE, Palette, "",
                          Image.Pixels, static_cast<std::size_t>(Image.Width)});
}

bool EncodeGrey(std::FILE* File, const GreyImage& G) {
  const int Depth = G.Samples16 ? 16 : 8;
  const auto* Rows = G.Samples16 ? reinterpret_cast<const png_byte*>(G.Samples16) : G.Samples8;
  return EncodePng(File,
                   {G.Width, G.Height, Depth, PNG_COLOR_TYPE_GRAY, nullptr, G.Description, Rows,
                    static_cast<std::size_t>(G.Width) * static_cast<std::size_t>(Depth / 8)});
}

// Reads the PNG in File: Read checks its header and takes its rows.
// libpng's errors jump back here; Read, like this frame, holds only plain
// values, so that the jump skips no destructor.
using Reader = bool (*)(png_structp png, png_infop info, void* Context);

bool DecodePng(std::FILE* File, Reader Read, void* Context) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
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
  const bool ok = Read(png, info, Context);
  if (ok) png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}

struct FrameRead {
  unsigned char (&Pixels)[kScreenPixels];
  unsigned char (&Palette)[256][3];
};

bool ReadFrameRows(png_structp png, png_infop info, void* Context) {
  auto& R = *static_cast<FrameRead*>(Context);
  png_colorp colors = nullptr;
  int count = 0;
  if (png_get_image_width(png, info) != kScreenWidth ||
      png_get_image_height(png, info) != kScreenHeight ||
      png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8 || png_get_PLTE(png, info, &colors, &count) == 0 ||
      count != 256)
    return false;
  for (int i = 0; i < 256; ++i) {
    R.Palette[i][0] = static_cast<unsigned char>(colors[i].red >> 2);
    R.Palette[i][1] = static_cast<unsigned char>(colors[i].green >> 2);
    R.Palette[i][2] = static_cast<unsigned char>(colors[i].blue >> 2);
  }
  for (int y = 0; y < kScreenHeight; ++y) png_read_row(png, R.Pixels + y * kScreenWidth, nullptr);
  return true;
}

constexpr int kMaxGreyWidth = 1024;  // larger than any buffer the program writes

struct GreyRead {
  int &Width, &Height, &Depth;
  std::vector<std::uint16_t>& Samples;
  png_byte Row[2 * kMaxGreyWidth];
};

bool ReadGreyRows(png_structp png, png_infop info, void* Context) {
  auto& R = *static_cast<GreyRead*>(Context);
  R.Width = static_cast<int>(png_get_image_width(png, info));
  R.Height = static_cast<int>(png_get_image_height(png, info));
  R.Depth = png_get_bit_depth(png, info);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_GRAY || (R.Depth != 8 && R.Depth != 16) ||
      R.Width <= 0 || R.Width > kMaxGreyWidth || R.Height <= 0 || R.Height > kMaxGreyWidth ||
      png_get_interlace_type(png, info) != PNG_INTERLACE_NONE)
    return false;
  if (R.Depth == 16 && kSwapSamples) png_set_swap(png);
  R.Samples.resize(static_cast<std::size_t>(R.Width) * static_cast<std::size_t>(R.Height));
  std::uint16_t* Out = R.Samples.data();
  for (int y = 0; y < R.Height; ++y) {
    png_read_row(png, R.Row, nullptr);
    for (int x = 0; x < R.Width; ++x, ++Out) {
      *Out = R.Row[x];
      if (R.Depth == 16) std::memcpy(Out, R.Row + 2 * x, 2);
    }
  }
  return true;
}

bool ReadPng(const std::string& Path, Reader Read, void* Context, const char* What,
             std::string& Error) {
  std::FILE* File = std::fopen(Path.c_str(), "rb");
  if (!File) {
    Error = "cannot read " + Quote(Path) + ": " + SystemError(errno);
    return false;
  }
  const bool ok = DecodePng(File, Read, Context);
  std::fclose(File);
  if (!ok) Error = Quote(Path) + " is not " + What;
  return ok;
}

}  // namespace

bool WriteFramePng(const std::string& Path, const Frame& F, std::string& Error, LinkRule Links) {
  return WriteIndexedPng(Path, IndexedImage{kScreenWidth, kScreenHeight, F.Pixels, F.Palette},
                         Error, Links);
}

bool WriteIndexedPng(const std::string& Path, const IndexedImage& Image, std::string& Error,
                     LinkRule Links) {
  OutputFile Out;
  if (!Out.Open(Path, Error, Links)) return false;
  if (!EncodeIndexed(Out.Stream(), Image)) return Out.Fail(errno, Error);
  return Out.Commit(Error);
}

bool WriteGreyPng(const std::string& Path, const GreyImage& Image, std::string& Error,
                  LinkRule Links) {
  OutputFile Out;
  if (!Out.Open(Path, Error, Links)) return false;
  if (!EncodeGrey(Out.Stream(), Image)) return Out.Fail(errno, Error);
  return Out.Commit(Error);
}

bool ReadFramePng(const std::string& Path, unsigned char (&Pixels)[kScreenPixels],
                  unsigned char (&Palette)[256][3], std::string& Error) {
  FrameRead R{Pixels, Palette};
  return ReadPng(Path, ReadFrameRows, &R, "a 320x200 indexed PNG of 256 colours", Error);
}

bool ReadGreyPng(const std::string& Path, int& Width, int& Height, int& Depth,
                 std::vector<std::uint16_t>& Samples, std::string& Error) {
  Samples.clear();
  GreyRead R{Width, Height, Depth, Samples, {}};
  return ReadPng(Path, ReadGreyRows, &R, "an 8- or 16-bit greyscale PNG", Error);
}
