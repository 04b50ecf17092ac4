#include "host/window/title.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// The view first, so that a title cut short keeps it; then what the
// window has to say now, the program's name and the help key.
TEST(WindowTitle, JoinsThePartsInTheirOrderAndDropsANoticeWhenItsTimeIsUp) {
  WindowTitle T;
  EXPECT_EQ(T.Text(), "shadowcube");
  const auto Now = WindowTitle::Clock::now();
  T.SetUntil(TitlePart::Notice, "wrote shadowcube-0004.png", Now + 4s);
  T.Set(TitlePart::Recording, "recording shadowcube-0003.gif");
  EXPECT_EQ(T.Text(), "recording shadowcube-0003.gif - wrote shadowcube-0004.png - shadowcube");
  EXPECT_FALSE(T.Expire(Now + 3s));
  EXPECT_TRUE(T.Expire(Now + 4s));
  EXPECT_EQ(T.Text(), "recording shadowcube-0003.gif - shadowcube");
  // A part set for good stays, and clearing it is setting it empty.
  EXPECT_FALSE(T.Expire(Now + 1h));
  T.Set(TitlePart::Recording, "");
  EXPECT_EQ(T.Text(), "shadowcube");
  // A notice replaced before its time keeps only the new one's time.
  T.SetUntil(TitlePart::Notice, "a", Now + 1s);
  T.SetUntil(TitlePart::Notice, "b", Now + 10s);
  EXPECT_FALSE(T.Expire(Now + 5s));
  EXPECT_EQ(T.Text(), "b - shadowcube");
  // The view comes first, then the buffer shown; the help key last.
  T.Set(TitlePart::Help, "F1 help");
  T.Set(TitlePart::Recording, "recording shadowcube-0005.gif");
  T.Set(TitlePart::Shown, "depth buffer, nothing drawn");
  T.Set(TitlePart::View, "azimuth 30\u00b0");
  EXPECT_EQ(T.Text(),
            "azimuth 30\u00b0 - depth buffer, nothing drawn - recording shadowcube-0005.gif - b - "
            "shadowcube - F1 help");
}

}  // namespace
