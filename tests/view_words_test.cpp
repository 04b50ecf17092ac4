// The view in words: the viewer of the view on screen, as the window's
// title, the page and the terminal show it, and why a picture is empty
// when the depth limits cut the whole figure away.
#include "host/show/view_words.h"

#include <gtest/gtest.h>

#include <string>

#include "pc/console.h"
#include "pc/vga.h"
#include "scene/state.h"
#include "support.h"

namespace {

class ViewWords : public Fresh {};

TEST_F(ViewWords, FollowTheKeys) {
  const struct {
    const char* Keys;
    const char* Words;
  } Cases[] = {
      // The floor reaches under the viewer: its nearest corner lies nearer
      // than the near limit from the starting view on.
      {"",
       "azimuth 30\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {"Left*2,PageDown,Down*3,Plus",
       "azimuth 50\u00b0, polar 70\u00b0, distance 330 (the near limit cuts the figure), focal "
       "length 155"},
      {"Up*40,Minus*20",
       "azimuth 30\u00b0, polar 60\u00b0, distance 10 (the near limit cuts the figure), focal "
       "length 5"},
      // A hair below 0 reads 0; the wrap goes to 350.
      {"Right*3",
       "azimuth 0\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {"Right*4",
       "azimuth 350\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      // 33 steps reach a hair below 360, which reads 0; one more goes to 370
      // (10), and the next wraps to 10 itself.
      {"Left*33",
       "azimuth 0\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {"Left*34",
       "azimuth 10\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {"Left*35",
       "azimuth 10\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      // Over the top and on: the polar angle runs round as the key does.
      {"PageUp*7", "azimuth 30\u00b0, polar 350\u00b0, distance 300, focal length 145"},
      {"PageDown*13",
       "azimuth 30\u00b0, polar 190\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {"Left*5,Plus*3,Enter",
       "azimuth 30\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 175"},
      // Farther, the whole figure lies between the limits.
      {"Down*10", "azimuth 30\u00b0, polar 60\u00b0, distance 400, focal length 145"},
  };
  for (const auto& C : Cases) {
    ResetAllState();
    DrawViewAfter(KeyCodes(C.Keys));
    EXPECT_EQ(ViewInWords(ConsoleFrame().View), C.Words) << "keys '" << C.Keys << "'";
  }
}

// The note comes with the first step that takes the whole figure past a
// depth limit: beyond the far one (in two directions), and nearer than the
// near one straight above. Where it says so the picture is empty; the view
// before it may be empty too, the figure's last points in depth lying
// outside the picture. Before that, while some of the figure lies nearer
// than the near limit, the note says that the near limit cuts it.
TEST_F(ViewWords, SayWhyThePictureIsEmpty) {
  const struct {
    const char* Keys;
    OutOfReach Reach;
    bool Empty;
  } Cases[] = {
      {"", OutOfReach::NearCuts, false},
      {"Up*3", OutOfReach::NearCuts, false},
      {"Down*10", OutOfReach::None, false},
      {"Down*49", OutOfReach::None, false},
      {"Down*50", OutOfReach::BeyondFar, true},
      {"Down*500", OutOfReach::BeyondFar, true},
      {"Down*50,Up", OutOfReach::None, false},
      {"Left*9,Down*57", OutOfReach::None, true},
      {"Left*9,Down*58", OutOfReach::BeyondFar, true},
      {"PageUp*6,Up*17", OutOfReach::NearCuts, true},
      {"PageUp*6,Up*18", OutOfReach::InsideNear, true},
      {"PageUp*6,Up*40", OutOfReach::InsideNear, true},
  };
  for (const auto& C : Cases) {
    ResetAllState();
    DrawViewAfter(KeyCodes(C.Keys));
    EXPECT_EQ(ReachOf(ConsoleFrame().View.Reach), C.Reach) << "keys '" << C.Keys << "'";
    EXPECT_EQ(WindowBlank(), C.Empty) << "keys '" << C.Keys << "'";
  }
  ResetAllState();
  DrawViewAfter(KeyCodes("Down*50"));
  EXPECT_EQ(ViewInWords(ConsoleFrame().View),
            "azimuth 30\u00b0, polar 60\u00b0, distance 800 (all beyond the far limit), focal "
            "length 145");
  ResetAllState();
  DrawViewAfter(KeyCodes("PageUp*6,Up*18"));
  EXPECT_EQ(ViewInWords(ConsoleFrame().View),
            "azimuth 30\u00b0, polar 0\u00b0, distance 120 (all inside the near limit), focal "
            "length 145");
}

}  // namespace
