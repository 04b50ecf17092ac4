// The check that the soak and the frame_loop fuzz target make at their
// views: the view drawn again on the plain path and compared byte for byte,
// and the line that names a difference and the keys that lead to it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "check/reference_check.h"
#include "fastpath/render_path.h"
#include "pc/screen_size.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "support.h"

namespace {

using reference_check::PlainRedraw;
using reference_check::ViewParams;

struct Picture {
  std::vector<std::uint8_t> Frame;
  std::vector<std::uint16_t> Depth;
  bool operator==(const Picture&) const = default;
};

Picture Screen() {
  return {{FrameBuffer, FrameBuffer + kScreenPixels}, {ZBuffer, ZBuffer + kScreenPixels}};
}

class ReferenceCheck : public Fresh {
 protected:
  // Big: on the heap, a fresh one for each test.
  std::unique_ptr<PlainRedraw> Check = std::make_unique<PlainRedraw>();
  PlainRedraw& Reference = *Check;

  void TearDown() override {
    SetRenderPath(BestRenderPath());
    Fresh::TearDown();
  }
};

// Views near and far, turned and zoomed, each compared where getch would
// show it: the check finds them the same and leaves the screen, the depth
// buffer and the render path as the turn left them. A view compared again
// with nothing changed is known to match without a second drawing.
TEST_F(ReferenceCheck, FindsTheViewsTheSameAndLeavesThemAsTheyWere) {
  const RenderPath Path = CurrentRenderPath();
  for (const char* Keys : {"", "Left*3,PageUp", "Up*25,Right*7", "Down*40,Minus*9", "Plus*30"}) {
    ResetAllState();
    DrawViewAfter(KeyCodes(Keys));
    const Picture Drawn = Screen();
    const long Redrawn = Reference.Redrawn();
    EXPECT_TRUE(Reference.Matches()) << Keys;
    EXPECT_EQ(Reference.Redrawn(), Redrawn + 1);
    EXPECT_TRUE(Screen() == Drawn) << Keys;
    EXPECT_EQ(CurrentRenderPath(), Path);
    const long Repeated = Reference.Repeated();
    EXPECT_TRUE(Reference.Matches()) << Keys;
    EXPECT_EQ(Reference.Repeated(), Repeated + 1);
  }
}

// A wrong byte in the frame or the depth buffer, as a faulty path would
// leave it, is found at its cell with both values, and stays on screen.
TEST_F(ReferenceCheck, NamesTheFirstWrongByteWithBothValues) {
  const struct {
    int X, Y;
    bool Depth;
  } cases[] = {{kScreenCentreX, kScreenCentreY, false}, {40, 30, true}, {303, 191, false}};
  for (const auto& c : cases) {
    ResetAllState();
    DrawViewAfter(KeyCodes("Left*2"));
    const int Cell = c.Y * kScreenWidth + c.X;
    const std::uint8_t Pixel = FrameBuffer[Cell];
    const std::uint16_t Depth = ZBuffer[Cell];
    if (c.Depth)
      ZBuffer[Cell] = static_cast<std::uint16_t>(Depth + 1);
    else
      FrameBuffer[Cell] = static_cast<std::uint8_t>(Pixel + 1);
    // A second wrong byte further on is not the first.
    FrameBuffer[Cell + 1] = static_cast<std::uint8_t>(FrameBuffer[Cell + 1] + 1);
    const Picture Drawn = Screen();

    ASSERT_FALSE(Reference.Matches());
    const reference_check::Difference& D = Reference.Found();
    EXPECT_EQ(D.Cell, Cell);
    EXPECT_EQ(D.Pixel[1], Pixel);
    EXPECT_EQ(D.Depth[1], Depth);
    EXPECT_EQ(D.Pixel[0], c.Depth ? Pixel : static_cast<std::uint8_t>(Pixel + 1));
    EXPECT_EQ(D.Depth[0], c.Depth ? static_cast<std::uint16_t>(Depth + 1) : Depth);
    EXPECT_TRUE(Screen() == Drawn);

    // The same wrong view again is compared again, not taken as known.
    const long Repeated = Reference.Repeated();
    EXPECT_FALSE(Reference.Matches());
    EXPECT_EQ(Reference.Repeated(), Repeated);
  }
}

// Each value that differs is named with both of its values, in one line.
TEST(ReferenceCheckMessage, NamesWhatDiffersOfTheFrameByteAndTheDepth) {
  const struct {
    reference_check::Difference D;
    const char* Line;
  } cases[] = {
      {{70 * kScreenWidth + 200, {5, 4}, {9, 9}},
       "differs from the plain path at (200, 70), frame byte 5 on Avx2, 4 on Plain"},
      {{kScreenWidth - 1, {7, 7}, {65535, 0}},
       "differs from the plain path at (319, 0), depth 65535 on Avx2, 0 on Plain"},
      {{kScreenPixels - 1, {255, 0}, {1, 2}},
       "differs from the plain path at (319, 199), frame byte 255 on Avx2, 0 on Plain, depth 1 "
       "on Avx2, 2 on Plain"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(reference_check::DescribeDifference(c.D, RenderPath::Avx2), c.Line);
}

TEST_F(ReferenceCheck, MessageNamesTheViewTheByteAndTheKeys) {
  const std::vector<int> Codes = KeyCodes("Left*2,Plus,Enter,Minus*2,Right");
  StartUp();
  const ViewParams Start = ViewParams::Now();
  for (const int Ch : Codes) Turn(Ch);
  DrawView();
  const int Cell = 70 * kScreenWidth + 200;
  const unsigned Pixel = FrameBuffer[Cell];
  FrameBuffer[Cell] = static_cast<std::uint8_t>(Pixel ^ 1);
  ASSERT_FALSE(Reference.Matches());
  const std::vector<std::uint8_t> Read(Codes.begin(), Codes.end());
  const std::string Line = reference_check::MismatchMessage("seed 7", 11, Reference, Read.data(),
                                                            Read.size(), Start, "unused");
  const std::string Path = RenderPathName(CurrentRenderPath());
  EXPECT_EQ(Line, "seed 7, view 11: differs from the plain path at (200, 70), frame byte " +
                      std::to_string(Pixel ^ 1) + " on " + Path + ", " + std::to_string(Pixel) +
                      " on Plain; Ro 300, Tetta 0.34906585039886584, Phi 1.0471975511965976, " +
                      "Fokus 135; keys 'Minus,Right' lead to the same parameters; the 10 " +
                      "codes read before it: 'Left*2,Plus,Enter,Minus*2,Right'");
}

// The short list keeps what decides the view: the focal length's net steps
// (a Minus at the least focal length does nothing), then the turns since the
// last Enter, in their order; codes that change nothing go.
TEST_F(ReferenceCheck, ShortKeysReachTheSameParameters) {
  const struct {
    const char* Keys;
    const char* Short;
  } cases[] = {
      {"Left,Plus*2,Minus,Enter,Right,Down", "Plus,Right,Down"},
      {"Minus*20", "Minus*14"},
      {"Up*3,65,PageDown,Enter,0,Enter,Plus", "Plus"},
      {"Down,75,77,75*2,200,0,0,0,73", "Down,75,77,75*2,PageUp"},
  };
  for (const auto& c : cases) {
    ResetAllState();
    StartUp();
    const ViewParams Start = ViewParams::Now();
    const std::vector<int> Codes = KeyCodes(c.Keys);
    for (const int Ch : Codes) ApplyKey(Ch);
    const ViewParams Target = ViewParams::Now();
    const std::vector<std::uint8_t> Read(Codes.begin(), Codes.end());
    EXPECT_EQ(reference_check::ShortKeyList(Read.data(), Read.size(), Start, Target), c.Short)
        << c.Keys;
    EXPECT_TRUE(ViewParams::Now() == Target) << "the replay put the parameters back";
    // A target that the keys do not reach has no short list.
    ViewParams Elsewhere = Target;
    Elsewhere.Tetta += 1e-9;
    EXPECT_EQ(reference_check::ShortKeyList(Read.data(), Read.size(), Start, Elsewhere), "");
  }
}

// A long list goes into a file next to the executable, one line that the
// --keys parser reads back as the same codes.
TEST(ReferenceCheckKeys, LongListGoesIntoAFile) {
  std::vector<std::uint8_t> Codes;
  for (int k = 0; k < 300; ++k) Codes.push_back(static_cast<std::uint8_t>(k * 37 % 251));
  const std::string Said = reference_check::KeysForMessage(Codes.data(), Codes.size(), "long-list");
  const std::string File = reference_check::ExecutableFolder() + "long-list.keys";
  EXPECT_EQ(Said, "in " + File + " (--keys \"$(cat " + File + ")\")");
  std::ifstream In(File);
  std::string List;
  ASSERT_TRUE(std::getline(In, List)) << File;
  EXPECT_EQ(KeyCodes(List), std::vector<int>(Codes.begin(), Codes.end()));
  std::remove(File.c_str());

  const std::uint8_t Short[] = {0, 75, 0, 75};
  EXPECT_EQ(reference_check::KeysForMessage(Short, 4, "unused"), "'Left*2'");
}

}  // namespace
