// The sixel picture: where it goes, its pixels, and the data libsixel makes
// of them, decoded again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/sixel_picture.h"
#include "pc/vga.h"
#ifdef SHADOWCUBE_HAVE_SIXEL
#include "sixel_decoder.h"
#endif

namespace {

TEST(SixelFit, TheLargestWholeScaleAboveTheLastRow) {
  const struct {
    int Cols, Rows, W, H;
    bool Square;
    SixelFit Want;
  } Cases[] = {
      // 10x20-pixel cells; the last row is kept free.
      {80, 24, 800, 480, false, {1, 320, 240, 24, 5}},
      {80, 24, 800, 480, true, {2, 640, 400, 8, 1}},
      {200, 60, 2000, 1200, false, {4, 1280, 960, 36, 5}},
      {200, 60, 2000, 1200, true, {5, 1600, 1000, 20, 4}},
      // The height of 240 at scale 1 needs 13 rows of 20 pixels, the last free.
      {40, 13, 400, 260, false, {1, 320, 240, 4, 0}},
      {40, 12, 400, 240, false, {0, 0, 0, 0, 0}},
      {31, 24, 310, 480, false, {0, 0, 0, 0, 0}},
      {80, 24, 0, 0, false, {0, 0, 0, 0, 0}},
      {80, 1, 800, 20, false, {0, 0, 0, 0, 0}},
      // A size past any screen (a pty's largest, an answer of 999999
      // pixels) gets the largest scale drawn, 16, centred.
      {300, 200, 65535, 65535, false, {16, 5120, 3840, 138, 93}},
      {300, 200, 65535, 65535, true, {16, 5120, 3200, 138, 94}},
      {80, 24, 999999, 999999, false, {16, 5120, 3840, 39, 11}},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(FitSixel(C.Cols, C.Rows, C.W, C.H, C.Square), C.Want)
        << C.Cols << "x" << C.Rows << " cells, " << C.W << "x" << C.H << " pixels";
}

struct TestFrame {
  std::uint8_t Pixels[kScreenPixels];
  std::uint8_t Palette[256][3];
  explicit TestFrame(unsigned Seed) {
    std::mt19937 Random(Seed);
    for (auto& P : Palette)
      for (auto& c : P) c = static_cast<std::uint8_t>(Random() % 64);
    for (auto& p : Pixels) p = static_cast<std::uint8_t>(Random());
  }
  Frame View() const { return {Pixels, Palette}; }
};

// Each pixel Scale times across; each row as many times as its share of the
// height, so that a 4:3 picture shows row y * 200 / Height.
TEST(SixelFit, ScaledIndicesRepeatEveryPixelWhole) {
  const TestFrame T(3);
  for (const SixelFit& Fit :
       {SixelFit{1, 320, 240, 0, 0}, SixelFit{3, 960, 720, 0, 0}, SixelFit{2, 640, 400, 0, 0}}) {
    std::vector<std::uint8_t> Out;
    ScaleIndices(T.View(), Fit, Out);
    ASSERT_EQ(Out.size(), static_cast<std::size_t>(Fit.Width * Fit.Height));
    std::vector<int> Shown(kScreenHeight, 0);
    for (int y = 0; y < Fit.Height; ++y) {
      const int Source = y * kScreenHeight / Fit.Height;
      ++Shown[static_cast<std::size_t>(Source)];
      for (int x = 0; x < Fit.Width; ++x)
        ASSERT_EQ(Out[static_cast<std::size_t>(y * Fit.Width + x)],
                  T.Pixels[Source * kScreenWidth + x / Fit.Scale])
            << x << "," << y << " at scale " << Fit.Scale;
    }
    // No row is lost, and none shown more than once more than another.
    const auto [Least, Most] = std::minmax_element(Shown.begin(), Shown.end());
    EXPECT_GE(*Least, Fit.Height / kScreenHeight);
    EXPECT_LE(*Most - *Least, 1);
  }
}

#ifdef SHADOWCUBE_HAVE_SIXEL
// The registers are the palette in order and every pixel its own index: the
// decoded image is the indices exactly. The colours go in percent, so each
// 8-bit level comes back within one step.
TEST(SixelEncoder, DecodesToTheSameIndicesAndThePaletteWithinAStep) {
  const TestFrame T(11);
  const SixelFit Fit{2, 640, 480, 0, 0};
  std::vector<std::uint8_t> Indices;
  ScaleIndices(T.View(), Fit, Indices);
  SixelEncoder E;
  for (int Round = 0; Round < 2; ++Round) {  // the encoder is used again for every frame
    std::string Data, Error;
    ASSERT_TRUE(E.Encode(Indices, Fit.Width, Fit.Height, T.Palette, Data, Error)) << Error;
    ASSERT_TRUE(Data.starts_with("\x1bP")) << "not a DCS";
    ASSERT_TRUE(Data.ends_with("\x1b\\")) << "not ended by ST";
    DecodedSixel D;
    ASSERT_TRUE(DecodeSixel(Data, D, Error)) << Error;
    ASSERT_EQ(D.Width, Fit.Width);
    ASSERT_EQ(D.Height, Fit.Height);
    EXPECT_TRUE(D.Indices == Indices) << "the decoded indices differ";
    ASSERT_EQ(D.Palette.size(), 256u * 3);
    for (int i = 0; i < 256; ++i)
      for (int k = 0; k < 3; ++k)
        ASSERT_LE(std::abs(D.Palette[3 * i + k] - Expand6(T.Palette[i][k])), 1) << "register " << i;
  }
}
#endif

}  // namespace
