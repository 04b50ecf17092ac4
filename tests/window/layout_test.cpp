#include "host/window/layout.h"

#include <gtest/gtest.h>

namespace {

constexpr PixelAspect Sq = PixelAspect::Square, Vga = PixelAspect::Vga;

TEST(FitPicture, FillsTheLargestRectOfThePictureShapeCentred) {
  const struct {
    int W, H;
    PixelAspect Aspect;
    PictureRect Want;
  } cases[] = {
      {640, 400, Sq, {0, 0, 640, 400}},
      {960, 720, Vga, {0, 0, 960, 720}},
      {320, 240, Vga, {0, 0, 320, 240}},
      {800, 300, Sq, {160, 0, 480, 300}},   // bars left and right
      {640, 1000, Sq, {0, 300, 640, 400}},  // bars above and below
      {1000, 400, Vga, {233, 0, 533, 400}},
      {1280, 1024, Sq, {0, 112, 1280, 800}},
      {1280, 1024, Vga, {0, 32, 1280, 960}},
      {641, 400, Sq, {0, 0, 640, 400}},
      {1, 1, Sq, {0, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    const PictureRect Got = FitPicture(c.W, c.H, c.Aspect);
    EXPECT_EQ(Got, c.Want) << c.W << "x" << c.H << " -> " << Got.X << "," << Got.Y << " " << Got.W
                           << "x" << Got.H;
  }
}

TEST(WindowSizeAt, IsTheScaledVgaScreenOrTheSquarePicture) {
  int W = 0, H = 0;
  WindowSizeAt(2, Sq, W, H);
  EXPECT_EQ(W, 640);
  EXPECT_EQ(H, 400);
  WindowSizeAt(3, Vga, W, H);
  EXPECT_EQ(W, 960);
  EXPECT_EQ(H, 720);
}

TEST(DefaultScale, IsTheLargestThatFitsTheDesktop) {
  const struct {
    int W, H;
    PixelAspect Aspect;
    int Want;
  } cases[] = {
      {1920, 1080, Vga, 4}, {1920, 1080, Sq, 5},  {1280, 1024, Vga, 4},
      {1279, 1024, Vga, 3}, {2560, 1440, Vga, 6}, {300, 200, Sq, 1},
      {0, 0, Vga, 3},       {-1, 800, Sq, 3},     {20000, 20000, Sq, 16},
  };
  for (const auto& c : cases)
    EXPECT_EQ(DefaultScale(c.W, c.H, c.Aspect), c.Want) << c.W << "x" << c.H;
}

// The first window lies on the usable area whatever the scale asks; a scale
// that fits is kept.
TEST(FirstWindow, FitsTheUsableAreaAndIsCentredOnIt) {
  const struct {
    int Scale;
    PixelAspect Aspect;
    PictureRect Usable, Want;
  } cases[] = {
      {2, Sq, {0, 0, 1280, 1024}, {320, 312, 640, 400}},
      {0, Vga, {0, 0, 1280, 1024}, {0, 32, 1280, 960}},       // the largest that fits
      {16, Vga, {0, 0, 1280, 1024}, {0, 32, 1280, 960}},      // 5120x3840 asked
      {16, Sq, {0, 0, 1920, 1080}, {160, 40, 1600, 1000}},    // 5 fits, 6 would be 1200 tall
      {5, Vga, {100, 40, 1820, 1000}, {370, 60, 1280, 960}},  // beside a dock, under a panel
      {1, Vga, {0, 0, 300, 200}, {17, 0, 266, 200}},          // not even 320x240 fits
      {3, Vga, {0, 0, 0, 0}, {0, 0, 960, 720}},               // unknown: as asked
      {0, Sq, {0, 0, -1, 0}, {0, 0, 960, 600}},
  };
  for (const auto& c : cases) {
    const PictureRect Got = FirstWindow(c.Scale, c.Aspect, c.Usable);
    EXPECT_EQ(Got, c.Want) << "scale " << c.Scale << " on " << c.Usable.W << "x" << c.Usable.H
                           << " -> " << Got.X << "," << Got.Y << " " << Got.W << "x" << Got.H;
  }
}

TEST(PrescaleFactors, ReachTheDestinationWithinTheTextureLimit) {
  const struct {
    PictureRect Dest;
    int Max;
    int Kx, Ky;
  } cases[] = {
      {{0, 0, 640, 400}, 16384, 2, 2},  // exact: the smooth pass copies 1:1
      {{0, 0, 960, 720}, 16384, 3, 4},  // VGA shape: the rows are shrunk smoothly
      {{160, 0, 480, 300}, 16384, 2, 2},
      {{0, 0, 320, 200}, 16384, 1, 1},
      {{0, 0, 100, 62}, 16384, 1, 1},  // smaller than the frame
      {{0, 0, 2880, 2160}, 16384, 9, 11},
      {{0, 0, 2880, 2160}, 2048, 6, 10},  // held within the renderer's limit
  };
  for (const auto& c : cases) {
    int Kx = 0, Ky = 0;
    PrescaleFactors(c.Dest, c.Max, c.Max, Kx, Ky);
    EXPECT_EQ(Kx, c.Kx) << c.Dest.W << "x" << c.Dest.H;
    EXPECT_EQ(Ky, c.Ky) << c.Dest.W << "x" << c.Dest.H;
  }
}

TEST(BoundWindowSize, ShrinksOnlyTheSidesPastTheLargestArea) {
  const struct {
    int OutW, OutH, W, H;
    int WantW, WantH;
  } cases[] = {
      {1280, 960, 1280, 960, 1280, 960},     // within: as it is
      {8192, 8192, 8192, 8192, 8192, 8192},  // the largest itself
      {8193, 600, 8193, 600, 8192, 600},     // one side past it
      {20000, 20000, 20000, 20000, 8192, 8192},
      {32767, 32767, 32767, 32767, 8192, 8192},  // the X server's largest
      {32767, 100, 32767, 100, 8192, 100},
      // A display scale of 2: the window's size in points is halved too.
      {20000, 12000, 10000, 6000, 4096, 4096},
      {16384, 8192, 8192, 4096, 4096, 4096},
  };
  for (const auto& c : cases) {
    int W = c.W, H = c.H;
    BoundWindowSize(c.OutW, c.OutH, W, H);
    EXPECT_EQ(W, c.WantW) << c.OutW << "x" << c.OutH;
    EXPECT_EQ(H, c.WantH) << c.OutW << "x" << c.OutH;
  }
}

}  // namespace
