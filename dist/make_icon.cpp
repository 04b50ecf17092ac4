// Makes the desktop icon from a view the program wrote: a square around the
// figure (the pixels that are neither grey, as the floor and the background
// are, nor of the image window's frame), as a VGA screen shows it (each
// pixel 1.2 times as tall as wide), sampled to SIZE x SIZE in the view's own
// palette.
//
//   shadowcube_icon VIEW.png ICON.png SIZE
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "host/files/png_writer.h"

namespace {

// Rows are shown 6/5 as tall as columns are wide.
constexpr int kShownRow = 6, kShownColumn = 5;

struct Bounds {
  int Left = kScreenWidth, Top = kScreenHeight, Right = -1, Bottom = -1;
};

bool Grey(const unsigned char (&Colour)[3]) {
  return Colour[0] == Colour[1] && Colour[1] == Colour[2];
}

Bounds FigureBounds(const unsigned char (&Pixels)[kScreenPixels],
                    const unsigned char (&Palette)[256][3]) {
  Bounds B;
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x) {
      const int Index = Pixels[y * kScreenWidth + x];
      if (Index == kFrameColor || Grey(Palette[Index])) continue;
      B.Left = std::min(B.Left, x);
      B.Right = std::max(B.Right, x);
      B.Top = std::min(B.Top, y);
      B.Bottom = std::max(B.Bottom, y);
    }
  return B;
}

int Fail(const std::string& Message) {
  std::fprintf(stderr, "shadowcube_icon: %s\n", Message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) return Fail("usage: shadowcube_icon VIEW.png ICON.png SIZE");
  const std::string_view SizeText = argv[3];
  int Size = 0;
  const auto [end, ec] = std::from_chars(SizeText.data(), SizeText.data() + SizeText.size(), Size);
  if (ec != std::errc() || end != SizeText.data() + SizeText.size() || Size < 16 || Size > 512)
    return Fail("bad size '" + std::string(SizeText) + "' (use 16..512)");

  static unsigned char Pixels[kScreenPixels], Palette[256][3];
  std::string Error;
  if (!ReadFramePng(argv[1], Pixels, Palette, Error)) return Fail(Error);
  const Bounds B = FigureBounds(Pixels, Palette);
  if (B.Right < 0) return Fail(std::string("no figure in ") + argv[1]);

  // The square's side and centre in shown units: a column is kShownColumn
  // wide, a row kShownRow tall; a margin of a tenth on every side.
  const int Wide = (B.Right - B.Left + 1) * kShownColumn;
  const int Tall = (B.Bottom - B.Top + 1) * kShownRow;
  const int Side = std::max(Wide, Tall) * 6 / 5;
  const int CentreX = (B.Left + B.Right + 1) * kShownColumn / 2;
  const int CentreY = (B.Top + B.Bottom + 1) * kShownRow / 2;

  std::vector<std::uint8_t> Icon(static_cast<std::size_t>(Size) * static_cast<std::size_t>(Size));
  for (int v = 0; v < Size; ++v)
    for (int u = 0; u < Size; ++u) {
      // The centre of icon pixel (u, v), then the view pixel under it.
      const int X = CentreX - Side / 2 + (2 * u + 1) * Side / (2 * Size);
      const int Y = CentreY - Side / 2 + (2 * v + 1) * Side / (2 * Size);
      const int Column = std::clamp(X / kShownColumn, 0, kScreenWidth - 1);
      const int Row = std::clamp(Y / kShownRow, 0, kScreenHeight - 1);
      Icon[static_cast<std::size_t>(v * Size + u)] = Pixels[Row * kScreenWidth + Column];
    }
  if (!WriteIndexedPng(argv[2], IndexedImage{Size, Size, Icon.data(), Palette}, Error))
    return Fail(Error);
  return 0;
}
