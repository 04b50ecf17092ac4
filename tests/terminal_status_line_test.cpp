// The line under the terminal picture: on the row under it when there is
// one, centred, cut to the width, sent again only when it changes.
#include "host/terminal/status_line.h"

#include <gtest/gtest.h>

#include <string>

#include "terminal_screen_model.h"

namespace {

// Both parts where they fit; else the help key first and the words cut
// after a whole word, so that the line never ends mid-word and always says
// where the rest is.
TEST(StatusText, BothPartsWhenTheyFitElseTheHelpKeyAndTheWordsCutBetweenWords) {
  const std::string Words = "azimuth 30\u00b0, polar 60\u00b0";  // 22 characters, 24 bytes
  const struct {
    int Cols;
    std::string Want;
  } Cases[] = {
      {40, Words + "  Esc quits"},
      {33, Words + "  Esc quits"},
      {32, "F1 help  azimuth 30\u00b0, polar 60\u00b0"},
      {31, "F1 help  azimuth 30\u00b0, polar 60\u00b0"},
      {30, "F1 help  azimuth 30\u00b0, polar"},
      {26, "F1 help  azimuth 30\u00b0"},  // the comma goes with the cut
      {20, "F1 help  azimuth 30\u00b0"},  // a cut right before the comma
      {19, "F1 help  azimuth"},
      {8, "F1 help"},
      {5, "F1"},
      {1, "F"},  // not even one word: between characters
      {0, ""},
  };
  for (const auto& C : Cases)
    EXPECT_EQ(StatusText(Words, "Esc quits", "F1 help", C.Cols), C.Want) << C.Cols;
  EXPECT_EQ(StatusText(Words, "", "F1 help", 40), Words);
  EXPECT_EQ(StatusText(Words, "", "", 11), "azimuth 30\u00b0");
  EXPECT_EQ(StatusText(Words, "", "", 10), "azimuth");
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
