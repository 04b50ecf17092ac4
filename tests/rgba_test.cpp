#include "host/show/rgba.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "pc/vga.h"

namespace {

// Every register different (components 0..63 in all three channels), and a
// frame that mixes long stretches of one index with pixels that all differ,
// so that both ways through the conversion are taken.
struct Picture {
  std::uint8_t Pixels[kScreenPixels];
  std::uint8_t Palette[256][3];
  Picture() {
    for (int i = 0; i < 256; ++i) {
      Palette[i][0] = static_cast<std::uint8_t>(i & 63);
      Palette[i][1] = static_cast<std::uint8_t>((i * 7 + 3) & 63);
      Palette[i][2] = static_cast<std::uint8_t>(63 - (i & 63));
    }
    for (int i = 0; i < kScreenPixels; ++i) {
      const int Row = i / 320;
      // Every third row holds a single index, its own row number; in the others neighbours differ
      // by 37 modulo 256. Pixel 325, in row 1, gets (12025 + 1) & 255 = 250.
      Pixels[i] = static_cast<std::uint8_t>(Row % 3 == 0 ? Row : (i * 37 + Row) & 255);
    }
  }
  Frame AsFrame() const { return Frame{Pixels, Palette}; }
};

TEST(FrameToPixels, Argb8888WordsHoldTheWidenedPaletteOfEachPixel) {
  const Picture P;
  std::vector<std::uint32_t> Out(kScreenPixels);
  FrameToPixels(P.AsFrame(), PixelLayout::Argb8888, Out.data());
  for (int i = 0; i < kScreenPixels; ++i) {
    const std::uint8_t* c = P.Palette[P.Pixels[i]];
    const std::uint32_t Want = 0xFF000000u | std::uint32_t{Expand6(c[0])} << 16 |
                               std::uint32_t{Expand6(c[1])} << 8 | Expand6(c[2]);
    ASSERT_EQ(Out[i], Want) << "pixel " << i;
  }
}

TEST(FrameToPixels, RgbaBytesAreRedGreenBlueAlphaInMemory) {
  const Picture P;
  std::vector<std::uint32_t> Out(kScreenPixels);
  FrameToPixels(P.AsFrame(), PixelLayout::RgbaBytes, Out.data());
  // Read as bytes and not as words, so that the expected order is the same whatever the byte order
  // of the machine.
  const auto* Bytes = reinterpret_cast<const std::uint8_t*>(Out.data());
  for (int i = 0; i < kScreenPixels; ++i) {
    const std::uint8_t* c = P.Palette[P.Pixels[i]];
    const std::uint8_t Want[4] = {Expand6(c[0]), Expand6(c[1]), Expand6(c[2]), 255};
    ASSERT_EQ(std::memcmp(Bytes + 4 * i, Want, 4), 0) << "pixel " << i;
  }
}

TEST(GreyToPixels, EachLevelIsItsOwnGreyInBothLayouts) {
  const Picture P;  // its indices serve as grey levels
  std::vector<std::uint32_t> Words(kScreenPixels), Bytes(kScreenPixels);
  GreyToPixels(P.Pixels, PixelLayout::Argb8888, Words.data());
  GreyToPixels(P.Pixels, PixelLayout::RgbaBytes, Bytes.data());
  const auto* B = reinterpret_cast<const std::uint8_t*>(Bytes.data());
  for (int i = 0; i < kScreenPixels; ++i) {
    const std::uint32_t g = P.Pixels[i];
    // A grey level already spans 0 to 255, so it is repeated in the three channels without
    // widening: level 0x12 gives 0xFF121212.
    ASSERT_EQ(Words[i], 0xFF000000u | g << 16 | g << 8 | g) << "pixel " << i;
    const std::uint8_t Want[4] = {P.Pixels[i], P.Pixels[i], P.Pixels[i], 255};
    ASSERT_EQ(std::memcmp(B + 4 * i, Want, 4), 0) << "pixel " << i;
  }
}

TEST(PaletteToPixels, WidensSixBitsToFullRange) {
  // A shift left by two alone would turn 63 into 252 and 32 into 128, so the values expected below
  // show that the low bits are filled too.
  std::uint8_t Palette[256][3] = {};
  Palette[0][0] = Palette[0][1] = Palette[0][2] = 63;  // white
  Palette[1][0] = 32;
  Palette[1][2] = 1;
  std::uint32_t Out[256];
  PaletteToPixels(Palette, PixelLayout::Argb8888, Out);
  EXPECT_EQ(Out[0], 0xFFFFFFFFu);
  EXPECT_EQ(Out[1], 0xFF820004u);  // 32 -> 130, 1 -> 4
  EXPECT_EQ(Out[2], 0xFF000000u);  // black, opaque
}

}  // namespace
