/*
 * Runs TakeReplies over input that mixes terminal answers with keystrokes, and checks both
 * results: the fields set in TerminalReplies and the bytes left in Rest. A fresh TerminalReplies
 * per case means that fields no answer sets must keep their false or zero start.
 */
#include "host/terminal/terminal_replies.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(TerminalReplies, AnswersTakenOutKeysLeftInOrder) {
  const struct {
    const char* Name;
    std::string Bytes;
    bool Attributes, Sixel;
    // The report gives height before width: 4;600;800 must come out as Width 800, Height 600.
    int Width, Height;
    // Whatever is not a complete, wanted answer must come back byte for byte.
    std::string Rest;
  } Cases[] = {
      {"a sixel terminal", "\x1b[?62;4;22c", true, true, 0, 0, ""},
      {"xterm without sixel", "\x1b[?64;1;2;6;9;15;18;21;22c", true, false, 0, 0, ""},
      {"a VT100", "\x1b[?1;2c", true, false, 0, 0, ""},
      {"the class alone is not an attribute", "\x1b[?4c", true, false, 0, 0, ""},
      {"size and attributes", "\x1b[4;600;800t\x1b[?62;4c", true, true, 800, 600, ""},
      {"keys around the answers", "a\x1b[A\x1b[4;480;640tb\x1b[?62;4cc", true, true, 640, 480,
       "a\x1b[Abc"},
      {"no answer, only keys", "\x1b[5~x", false, false, 0, 0, "\x1b[5~x"},
      {"an answer cut off", "\x1b[?62;4", false, false, 0, 0, "\x1b[?62;4"},
      {"another window report", "\x1b[8;24;80t\x1b[?1;2c", true, false, 0, 0, "\x1b[8;24;80t"},
  };
  for (const auto& C : Cases) {
    TerminalReplies R;
    std::string Rest;
    TakeReplies(C.Bytes, R, Rest);
    EXPECT_EQ(R.Attributes, C.Attributes) << C.Name;
    EXPECT_EQ(R.Sixel, C.Sixel) << C.Name;
    EXPECT_EQ(R.PixelWidth, C.Width) << C.Name;
    EXPECT_EQ(R.PixelHeight, C.Height) << C.Name;
    EXPECT_EQ(Rest, C.Rest) << C.Name;
  }
}

}  // namespace
