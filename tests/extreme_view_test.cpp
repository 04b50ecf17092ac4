// Views far outside the usual range stay sound: the viewer driven thousands
// of steps away or as near as it goes (inside the cube), the focal length
// driven far up or to its floor, the polar angle carried across both poles
// and the azimuth round and round. Each case runs the turns of the frame
// loop (draw, key, act, blank) and checks, at the views it draws, that
// nothing landed outside the image window and that the depth-clipped lists
// are within capacity and between the depth limits.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "check/invariants.h"
#include "pc/keys.h"
#include "pc/vga.h"
#include "scene/state.h"
#include "scene/table_counts.h"

namespace {

struct Keys {
  int Code;  // a scan code comes after a 0, as from the keyboard
  int Times;
};

struct Extreme {
  const char* Name;
  std::vector<Keys> Sequence;
  int DrawEvery;  // draw every n-th turn (and always the last): views cost
};

bool TwoCodes(int Code) {
  return Code == kScanUp || Code == kScanDown || Code == kScanLeft || Code == kScanPageUp ||
         Code == kScanPageDown;
}

class ExtremeView : public ::testing::TestWithParam<Extreme> {
 protected:
  void SetUp() override {
    ResetAllState();
    StartUp();
  }

  // The frame loop's turns for the whole sequence. Returns the first fault.
  std::string Run(const Extreme& E) {
    std::vector<int> Codes;
    for (const Keys& k : E.Sequence)
      for (int i = 0; i < k.Times; ++i) {
        if (TwoCodes(k.Code)) Codes.push_back(0);
        Codes.push_back(k.Code);
      }
    for (std::size_t Turn = 0; Turn <= Codes.size(); ++Turn) {
      if (Turn % E.DrawEvery == 0 || Turn == Codes.size()) {
        DrawView();
        ++Drawn;
        std::string Fault = invariants::OutsideWindowFault();
        if (Fault.empty()) Fault = invariants::DepthClipFault(ICSmin, ICSmax, 19);
        if (!Fault.empty()) return "turn " + std::to_string(Turn) + ": " + Fault;
      }
      if (Turn == Codes.size()) break;
      ApplyKey(Codes[Turn]);
      BlankWindow();
    }
    return "";
  }

  int Drawn = 0;
};

TEST_P(ExtremeView, StaysSound) {
  const Extreme& E = GetParam();
  EXPECT_EQ(Run(E), "");
  EXPECT_GT(Drawn, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Views, ExtremeView,
    ::testing::Values(
        Extreme{"FarBeyondTheFarLimit", {{kScanDown, 5000}}, 250},
        Extreme{"AsNearAsItGoesInsideTheCube",
                {{kScanUp, 3000}, {kScanLeft, 36}, {kScanPageUp, 36}},
                25},
        Extreme{"FocalLengthFarUp", {{kKeyPlus, 5000}}, 250},
        Extreme{"FocalLengthAtItsFloor", {{kKeyMinus, 3000}, {kScanUp, 29}}, 100},
        Extreme{"OverBothPolesDownward", {{kScanPageDown, 80}}, 2},
        Extreme{"OverBothPolesUpward", {{kScanPageUp, 80}}, 2},
        Extreme{"InsideTheCubeZoomedOverThePoles",
                {{kScanUp, 29}, {kKeyPlus, 300}, {kScanPageUp, 40}, {kScanPageDown, 40}},
                4},
        Extreme{
            "FarAndZoomedRoundAndRound", {{kScanDown, 40}, {kKeyPlus, 200}, {kScanLeft, 80}}, 8}),
    [](const auto& Info) { return std::string(Info.param.Name); });

// What the extremes must look like, beyond being sound.
TEST(ExtremeViewEnds, ParametersAndPictures) {
  ResetAllState();
  StartUp();
  // Down 5000 times: 50300 units away, the whole figure is beyond the far
  // limit and the window stays blank (index 0).
  for (int i = 0; i < 5000; ++i) ApplyKey(kScanDown);
  EXPECT_EQ(Ro, 50300);
  DrawView();
  EXPECT_EQ(PolygonCount(NewPg), 0);
  int Drawn = 0;
  for (int Y = ICYmin; Y <= ICYmax; ++Y)
    for (int X = ICXmin; X <= ICXmax; ++X) Drawn += FrameBuffer[Y * kScreenWidth + X] != 0;
  EXPECT_EQ(Drawn, 0);

  // Up as often again: the viewer stops at 10, inside the cube, and the view
  // is still drawn (the floor and the pyramid lie beyond the near limit).
  for (int i = 0; i < 8000; ++i) ApplyKey(kScanUp);
  EXPECT_EQ(Ro, 10);
  BlankWindow();
  DrawView();
  EXPECT_GT(PolygonCount(NewPg), 0);

  // The focal length stops at 5 and grows without a bound.
  for (int i = 0; i < 3000; ++i) ApplyKey(kKeyMinus);
  EXPECT_EQ(Fokus, 5);
  for (int i = 0; i < 5000; ++i) ApplyKey(kKeyPlus);
  EXPECT_EQ(Fokus, 50005);

  // The polar angle never leaves one step either side of 0 and 2 pi.
  for (int i = 0; i < 1000; ++i) {
    ApplyKey(i < 500 ? kScanPageUp : kScanPageDown);
    ASSERT_GT(Phi, -kStepAngle);
    ASSERT_LT(Phi, kFullTurn + kStepAngle);
  }
}

}  // namespace
