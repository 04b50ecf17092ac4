// The buffers as pictures for the eye: the grey of a code, the depth buffer
// cell for pixel, the light buffer shrunk into its square, what F2 and F3
// switch to, and the words that name what is shown.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "host/show/buffer_image.h"
#include "host/show/shown.h"
#include "scene/records.h"

namespace {

TEST(WrittenRange, SpansTheNonZeroCodes) {
  const struct {
    std::vector<std::uint16_t> Cells;
    CodeRange Want;
  } Cases[] = {
      {{0, 0, 0}, {0, 0}},
      {{0, 300, 0, 41210, 65535, 7}, {7, 65535}},
      {{1}, {1, 1}},
      {{500, 0, 500}, {500, 500}},
  };
  for (const auto& C : Cases) {
    const CodeRange R = WrittenRange(C.Cells.data(), static_cast<int>(C.Cells.size()));
    EXPECT_EQ(R, C.Want);
    EXPECT_EQ(R.Empty(), C.Want.Near == 0);
  }
}

TEST(GreyOf, NearWhiteFarDarkNothingBlack) {
  const CodeRange Band{1000, 3000};  // 2000 codes over 215 grey steps
  const struct {
    std::uint16_t Code;
    CodeRange R;
    int Grey;
  } Cases[] = {
      {0, Band, 0},               // never written
      {1000, Band, kFarGrey},     // the farthest code written
      {3000, Band, 255},          // the nearest
      {2000, Band, 148},          // 40 + 107.5, the half rounded up
      {1009, Band, 41},           // 0.9675 of a step: rounded up
      {1004, Band, 40},           // 0.43 of a step: rounded down
      {999, Band, kFarGrey},      // outside the band: its far end
      {65535, Band, 255},         // and its near end
      {700, {700, 700}, 255},     // a band one code wide
      {1, {1, 65535}, kFarGrey},  // the widest band
      {65534, {1, 65535}, 255},   // 214.9967 steps up: rounded to the top
      {5, CodeRange{}, 0},        // no band at all
  };
  for (const auto& C : Cases)
    EXPECT_EQ(GreyOf(C.Code, C.R), C.Grey) << C.Code << " in " << C.R.Far << ".." << C.R.Near;
}

TEST(DepthPicture, IsTheBufferCellForPixel) {
  std::vector<std::uint16_t> Z(kScreenPixels, 0);
  for (int i = 0; i < kScreenPixels; i += 7)
    Z[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  const CodeRange R = WrittenRange(Z.data(), kScreenPixels);
  std::uint8_t Grey[kScreenPixels];
  DepthPicture(Z.data(), R, Grey);
  for (int i = 0; i < kScreenPixels; ++i)
    ASSERT_EQ(Grey[i], GreyOf(Z[static_cast<std::size_t>(i)], R)) << "pixel " << i;
}

// A light buffer with rows 0..Written-1 all at one code, the rest empty.
std::vector<std::uint16_t> LightRows(int Written) {
  std::vector<std::uint16_t> L(kLightCells, 0);
  std::fill(L.begin(), L.begin() + Written * kLightSize, std::uint16_t{9000});
  return L;
}

TEST(LightPicture, IsASquareBetweenBlackBars) {
  for (const auto& [Aspect, Width] :
       {std::pair{PixelAspect::Vga, 240}, {PixelAspect::Square, 200}}) {
    EXPECT_EQ(LightSquareWidth(Aspect), Width);
    const std::vector<std::uint16_t> L = LightRows(kLightSize);
    std::uint8_t Grey[kScreenPixels];
    std::memset(Grey, 77, sizeof Grey);
    LightPicture(L.data(), kLightSize, WrittenRange(L.data(), kLightCells), Aspect, Grey);
    const int Left = (kScreenWidth - Width) / 2;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x)
        ASSERT_EQ(Grey[y * kScreenWidth + x], x >= Left && x < Left + Width ? 255 : 0)
            << "pixel " << x << "," << y << ", square " << Width << " wide";
  }
}

TEST(LightPicture, EachPixelAveragesTheCellsItCovers) {
  // 300 rows into 200: pixel row 100 covers cell rows 150 and half of 151.
  const struct {
    int Written;
    int Row99, Row100, Row101;
  } Cases[] = {
      {150, 255, 0, 0},
      {151, 255, 170, 0},   // one written row of the 1.5 it covers: 2/3 of 255
      {152, 255, 255, 85},  // half a written row of 1.5: 1/3
  };
  for (const auto& C : Cases) {
    const std::vector<std::uint16_t> L = LightRows(C.Written);
    std::uint8_t Grey[kScreenPixels];
    LightPicture(L.data(), kLightSize, WrittenRange(L.data(), kLightCells), PixelAspect::Vga, Grey);
    const int x = kScreenWidth / 2;
    EXPECT_EQ(Grey[99 * kScreenWidth + x], C.Row99) << C.Written;
    EXPECT_EQ(Grey[100 * kScreenWidth + x], C.Row100) << C.Written;
    EXPECT_EQ(Grey[101 * kScreenWidth + x], C.Row101) << C.Written;
  }
}

TEST(Shown, EachKeyShowsItsBufferAndThenThePicture) {
  const struct {
    Shown Now, Asked, Then;
  } Cases[] = {
      {Shown::Picture, Shown::Depth, Shown::Depth},
      {Shown::Depth, Shown::Depth, Shown::Picture},
      {Shown::Depth, Shown::Light, Shown::Light},
      {Shown::Light, Shown::Light, Shown::Picture},
      {Shown::Light, Shown::Depth, Shown::Depth},
      {Shown::Picture, Shown::Light, Shown::Light},
      {Shown::Light, Shown::Picture, Shown::Picture},
      {Shown::Picture, Shown::Picture, Shown::Picture},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(SwitchTo(C.Now, C.Asked), C.Then)
        << static_cast<int>(C.Now) << " asked " << static_cast<int>(C.Asked);
}

TEST(Shown, CaptionsNameTheBufferAndItsScale) {
  EXPECT_EQ(ShownCaption(Shown::Picture, {5, 9}), "");
  EXPECT_EQ(ShownCaption(Shown::Depth, {41210, 58390}),
            "depth buffer, codes 41210 far (dark) to 58390 near (white)");
  EXPECT_EQ(ShownCaption(Shown::Light, {3, 65535}),
            "light buffer, codes 3 far (dark) to 65535 near (white)");
  EXPECT_EQ(ShownCaption(Shown::Depth, {}), "depth buffer, nothing drawn");
}

}  // namespace
