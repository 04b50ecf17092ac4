// The line under the terminal picture: on the row under it when there is
// one, centred, cut to the width, sent again only when it changes.
#include "host/terminal/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal_screen_model.h"

namespace {

TEST(StatusText, BothPartsWhenTheyFitElseTheWordsCut) {
  const std::string Words = "azimuth 30\u00b0, polar 60\u00b0";  // 22 characters, 24 bytes
  const struct {
    int Cols;
    std::string Want;
  } Cases[] = {
      {40, Words + "  Esc quits"},
      {33, Words + "  Esc quits"},
      {32, Words},
      {22, Words},
      {11, "azimuth 30\u00b0"},  // cut between characters, not bytes
      {0, ""},
  };
  for (const auto& C : Cases) EXPECT_EQ(StatusText(Words, "Esc quits", C.Cols), C.Want) << C.Cols;
  EXPECT_EQ(StatusText(Words, "", 40), Words);
}

TEST(StatusLine, SitsCentredUnderThePictureInTheTerminalsColours) {
  ScreenModel Screen(20, 8);
  for (int c = 0; c < 20; ++c) Screen.At(c, 6).G = ModelCell::Mark;  // what the row showed
  StatusLine S;
  std::string Out, Error;
  const PictureFit Fit{16, 5, 2, 1};  // rows 1..5, so row 6 is free
  S.Paint("12\u00b0 abc", Fit, 20, 8, Out);
  ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
  EXPECT_EQ(Screen.Line(6), "      12\u00b0 abc");
  for (int c = 0; c < 20; ++c) {
    EXPECT_NE(Screen.At(c, 6).G, ModelCell::Mark) << "column " << c << " not blanked";
    EXPECT_FALSE(Screen.At(c, 6).Fg || Screen.At(c, 6).Bg) << "column " << c << " coloured";
  }

  // The same text again: nothing; a new one replaces all of the old.
  Out.clear();
  S.Paint("12\u00b0 abc", Fit, 20, 8, Out);
  EXPECT_EQ(Out, "");
  S.Paint("x", Fit, 20, 8, Out);
  ASSERT_TRUE(Screen.Apply(Out, Error)) << Error;
  EXPECT_EQ(Screen.Line(6), "         x");
  // After the screen was cleared, it is written again.
  Out.clear();
  S.Forget();
  S.Paint("x", Fit, 20, 8, Out);
  EXPECT_NE(Out, "");
}

TEST(StatusLine, NeedsAFreeRowUnderThePicture) {
  StatusLine S;
  std::string Out;
  S.Paint("text", PictureFit{16, 8, 2, 0}, 20, 8, Out);
  EXPECT_EQ(Out, "");
  S.Paint("text", PictureFit{16, 7, 2, 1}, 20, 8, Out);
  EXPECT_EQ(Out, "");
}

}  // namespace
