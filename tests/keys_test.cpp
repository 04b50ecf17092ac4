#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "host/shell/options.h"
#include "host/text/keylist.h"
#include "pc/keys.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "support.h"

namespace {

class KeyTable : public Fresh {
 protected:
  void SetUp() override {
    Fresh::SetUp();
    // The sequences below count from this start: Tetta at 30 degrees, Phi at 60 and Fokus at 145.
    // InitE runs after the base set-up so that the view is in place before the first key.
    InitE();
  }
};

TEST_F(KeyTable, FocalLengthStepsAndStopsAtFive) {
  std::vector<double> seen;
  for (int i = 0; i < 16; ++i) {
    ApplyKey(kKeyMinus);
    seen.push_back(Fokus);
  }
  // Fourteen steps of 10 lead from 145 to 5, and the last two presses change nothing. A step is
  // taken only from a value above 10, so 15 still goes down to 5 while 10 stays.
  const std::vector<double> expected = {135, 125, 115, 105, 95, 85, 75, 65,
                                        55,  45,  35,  25,  15, 5,  5,  5};
  EXPECT_EQ(seen, expected);
  Fokus = 10;
  ApplyKey(kKeyMinus);
  EXPECT_EQ(Fokus, 10);  // not greater than 10: kept
  ApplyKey(kKeyPlus);
  EXPECT_EQ(Fokus, 20);
}

TEST_F(KeyTable, DistanceStopsAtTenAndGrowsWithoutBound) {
  for (int i = 0; i < 40; ++i) ApplyKey(kScanUp);
  // The 40 presses are more than the way down from 300 needs, so the extra ones test the stop.
  // From there 1000 steps of 10 give 10010.
  EXPECT_EQ(Ro, 10);
  for (int i = 0; i < 1000; ++i) ApplyKey(kScanDown);
  EXPECT_EQ(Ro, 10010);
}

TEST_F(KeyTable, RightArrowPassesAHairBelowZeroThenWraps) {
  ApplyKey(kScanRight);
  EXPECT_NEAR(Tetta, Degrees(20), 1e-15);
  ApplyKey(kScanRight);
  ApplyKey(kScanRight);
  EXPECT_LT(Tetta, 0);
  EXPECT_NEAR(Tetta, -5.55e-17, 1e-18);
  ApplyKey(kScanRight);
  EXPECT_EQ(Tetta, kWrapHigh);
}

TEST_F(KeyTable, LeftArrowPassesAHairBelowFullTurnThenWrapsToTenDegrees) {
  for (int i = 0; i < 32; ++i) ApplyKey(kScanLeft);  // 40 .. 350 degrees
  // The 33rd press should reach 360 degrees but rounding leaves it just short of kFullTurn, so one
  // more step is allowed and gives about 370. The press after that finds the angle past the full
  // turn and assigns kStepAngle, dropping the excess.
  ApplyKey(kScanLeft);
  EXPECT_NEAR(Tetta, 6.283185307179582, 1e-15);
  EXPECT_LT(Tetta, kFullTurn);
  ApplyKey(kScanLeft);
  EXPECT_GT(Tetta, kFullTurn);  // about 370 degrees
  ApplyKey(kScanLeft);
  EXPECT_EQ(Tetta, kStepAngle);
}

TEST_F(KeyTable, PageUpAndPageDownWrapThePolarAngle) {
  // From 60 degrees the sixth step lands a hair below zero, and the seventh press wraps.
  for (int i = 0; i < 5; ++i) ApplyKey(kScanPageUp);
  EXPECT_GT(Phi, 0);
  ApplyKey(kScanPageUp);
  EXPECT_LT(Phi, 0);
  EXPECT_NEAR(Phi, -1.67e-16, 1e-17);
  ApplyKey(kScanPageUp);
  EXPECT_EQ(Phi, kWrapHigh);
  InitE();
  for (int i = 0; i < 100; ++i) ApplyKey(kScanPageDown);
  EXPECT_GE(Phi, 0);
  // The angle may pass the full turn by one step before it wraps, so the upper bound includes that
  // step.
  EXPECT_LE(Phi, kFullTurn + kStepAngle);
}

TEST_F(KeyTable, LettersActLikeTheirScanCodesAndOthersDoNothing) {
  const double ro = Ro, tetta = Tetta, phi = Phi, fokus = Fokus;
  // Lower-case letters have other codes than the capitals that match the scan codes. 0 is here
  // because it comes ahead of each arrow's scan code and must not move the view itself; 44 and 74
  // are next to codes that do act.
  for (const int c : {0, kKeyEsc, int{'h'}, int{'k'}, int{'m'}, int{'p'}, int{'q'}, int{'i'},
                      int{'A'}, 1, 255, 44, 74})
    ApplyKey(c);
  EXPECT_EQ(Ro, ro);
  EXPECT_EQ(Tetta, tetta);
  EXPECT_EQ(Phi, phi);
  EXPECT_EQ(Fokus, fokus);
  // H, P and K are 72, 80 and 75, the scan codes of Up, Down and Left. ApplyKey sees just the one
  // number, so it cannot tell the letter from the arrow.
  ApplyKey('H');
  EXPECT_EQ(Ro, ro - 10);
  ApplyKey('P');
  EXPECT_EQ(Ro, ro);
  ApplyKey('K');
  EXPECT_EQ(Tetta, tetta + kStepAngle);
}

TEST_F(KeyTable, EnterRestoresTheViewButNotTheFocalLength) {
  ApplyKey(kKeyPlus);
  ApplyKey(kScanUp);
  ApplyKey(kScanLeft);
  ApplyKey(kScanPageUp);
  ApplyKey(kKeyEnter);
  EXPECT_EQ(Ro, 300);
  EXPECT_EQ(Tetta, 0.5235987755982988);
  EXPECT_EQ(Phi, 1.0471975511965976);
  // The one Plus press took it from 145 to 155, and Enter leaves that alone.
  EXPECT_EQ(Fokus, 155);
}

// A view is a function of the numbers the keys leave: drawn after every
// view before it, or after the same keys applied with no view drawn (as
// the page does for its address's keys, and the frame_loop fuzz target for
// all but the last few), it is the same frame and the same depth buffer.
TEST_F(KeyTable, AViewIsTheSameWhetherTheViewsBeforeItWereDrawnOrNot) {
  std::mt19937 Random(30);
  for (const std::string& List : {std::string("Left*40,Down*30,Plus*5,PageUp*7,Enter,Right*3"),
                                  std::string("Up*29,Minus*13,PageDown*18,Left*9")}) {
    SCOPED_TRACE(List);
    std::vector<int> Codes = KeyCodes(List);
    // And a shuffle of the same codes, for orders no one would type.
    for (int Round = 0; Round < 2; ++Round) {
      DrawViewAfter(Codes);
      std::vector<std::uint8_t> Frame(FrameBuffer, FrameBuffer + kScreenPixels);
      std::vector<std::uint16_t> Depth(ZBuffer, ZBuffer + kScreenPixels);
      ResetAllState();
      StartUp();
      DrawView();
      for (std::size_t i = 0; i + 1 < Codes.size(); ++i) ApplyKey(Codes[i]);
      BlankWindow();
      Turn(Codes.back());
      DrawView();
      EXPECT_TRUE(std::equal(Frame.begin(), Frame.end(), FrameBuffer));
      EXPECT_TRUE(std::equal(Depth.begin(), Depth.end(), ZBuffer));
      ResetAllState();
      std::shuffle(Codes.begin(), Codes.end(), Random);
    }
  }
}

TEST(KeyList, NamesCodesAndRepeats) {
  const struct {
    const char* List;
    // Arrow and page keys stand for two codes, 0 and the scan code, and a repeat count repeats the
    // pair. A plain number is one code as it stands. Names are matched in either case.
    std::vector<int> Codes;
  } cases[] = {
      {"Left", {0, 75}},
      {"right,UP,down", {0, 77, 0, 72, 0, 80}},
      {"PageUp,pagedown", {0, 73, 0, 81}},
      {"Enter,Esc,Plus,Minus", {13, 27, 43, 45}},
      {"0,255,72", {0, 255, 72}},
      {"Left*2,Plus*3", {0, 75, 0, 75, 43, 43, 43}},
      {"65*1", {65}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyCodes(c.List), c.Codes) << c.List;
  // The largest repeat count that is accepted.
  EXPECT_EQ(KeyCodes("Esc*100000").size(), 100000u);
}

TEST(KeyList, BadItemsAreNamed) {
  const struct {
    const char* List;
    const char* Named;
  } cases[] = {
      {"Lefty", "Lefty"},    {"256", "256"}, {"Left*0", "Left*0"}, {"Up*100001", "Up*100001"},
      {"Left,,Up", "empty"}, {"-1", "-1"},   {"Left*", "Left*"},   {"Left*x", "Left*x"},
      {"1.5", "1.5"},        {",", "empty"}, {"Up*-2", "Up*-2"},   {"99999999999", "99999999999"},
  };
  // Codes run from 0 to 255 and repeats from 1 to 100000, so several of these miss by one. The
  // message must quote the bad item; an item with nothing in it has no text to quote and is called
  // empty.
  for (const auto& c : cases) {
    std::vector<KeyItem> Items;
    std::string Error;
    EXPECT_FALSE(ParseKeyList(c.List, Items, Error)) << c.List;
    EXPECT_NE(Error.find(c.Named), std::string::npos) << Error;
  }
}

// How many views a headless run shows, which sets how wide its frame
// numbers are.
TEST(KeyList, HeadlessViewsCountTheCodesUpToTheFirstEsc) {
  // One view is shown before each code is read, the ending Esc included. Left gives 0 and 75, then
  // Esc, so 3 views; the last row has 2 * 200000 codes and the Esc, so 400001.
  const struct {
    const char* List;
    std::uint64_t Views;
  } cases[] = {
      {"", 1},                           // the Esc read after the list
      {"Left", 3},                       // two codes, then Esc
      {"Left,Esc,Right", 3},             // Esc ends it
      {"0,27,Left", 2},                  // Esc as a scan code too
      {"Plus*5,Esc*3", 6},               // the first of several
      {"Left*100000,Up*100000", 400001}  // no walk through the codes
  };
  for (const auto& c : cases) {
    std::vector<KeyItem> Items;
    std::string Error;
    ASSERT_TRUE(ParseKeyList(c.List, Items, Error)) << Error;
    EXPECT_EQ(HeadlessViews(Items), c.Views) << c.List;
  }
}

TEST(KeyList, WrittenBackFoldedAndReadAsTheSameCodes) {
  const struct {
    std::vector<std::uint8_t> Codes;
    const char* List;
  } cases[] = {
      {{}, ""},
      {{0, 75, 0, 75, 0, 75}, "Left*3"},
      {{0, 77, 75, 75, 13}, "Right,75*2,Enter"},
      {{0, 0, 72, 0}, "0,Up,0"},  // a 0 is a key's first code only before its scan code
      {{0, 73, 0, 81, 43, 43, 45, 27}, "PageUp,PageDown,Plus*2,Minus,Esc"},
      {{0, 80, 80, 0, 80}, "Down,80,Down"},
      {{255, 1, 1, 1}, "255,1*3"},
  };
  // Each list is checked both ways. A scan code gets its name only when a 0 comes directly before
  // it and belongs to it: in 0, 80, 80, 0, 80 the second 80 has none left and stays a number.
  for (const auto& c : cases) {
    EXPECT_EQ(FormatKeyList(c.Codes.data(), c.Codes.size()), c.List);
    EXPECT_EQ(KeyCodes(c.List), std::vector<int>(c.Codes.begin(), c.Codes.end())) << c.List;
  }
  // A run longer than one item may repeat is split.
  const std::vector<std::uint8_t> Long(kMaxRepeat + 2, 13);
  EXPECT_EQ(FormatKeyList(Long.data(), Long.size()), "Enter*100000,Enter*2");

  // Random streams, weighted as the soak's are towards the keys that have names.
  std::mt19937 Random(17);
  for (int k = 0; k < 200; ++k) {
    std::vector<std::uint8_t> Codes(Random() % 300);
    for (auto& c : Codes) {
      // Zero fills three of the twelve places, so pairs that form named keys, and stray zeros
      // beside them, turn up often.
      static constexpr std::uint8_t kNear[] = {0, 0, 0, 13, 43, 45, 72, 73, 75, 77, 80, 81};
      c = Random() % 2 ? kNear[Random() % std::size(kNear)] : static_cast<std::uint8_t>(Random());
    }
    const std::string List = FormatKeyList(Codes.data(), Codes.size());
    // The text itself is not predicted here; it only has to read back as the same codes. The fixed
    // seed makes a failing stream come up again.
    EXPECT_EQ(KeyCodes(List), std::vector<int>(Codes.begin(), Codes.end())) << List;
  }
}

TEST(CommandLine, AcceptsEveryOption) {
  const char* argv[] = {"shadowcube",
                        "--headless",
                        "--keys",
                        "Left*2",
                        "--frames=out",
                        "--screenshot",
                        "last.png",
                        "--aspect",
                        "square",
                        "--scale=2",
                        "--gif",
                        "run.gif",
                        "--gif-delay",
                        "40",
                        "--buffers",
                        "raw",
                        "--buffer-images=seen"};
  Options O;
  std::string Error;
  ASSERT_TRUE(ParseOptions(static_cast<int>(std::size(argv)), argv, O, Error)) << Error;
  EXPECT_EQ(O.Backend, BackendChoice::Headless);
  ASSERT_EQ(O.Keys.size(), 1u);
  // The list is kept as items with counts, not spread out into codes.
  EXPECT_EQ(O.Keys[0].Repeat, 2u);
  EXPECT_EQ(O.FramesDir, "out");
  EXPECT_EQ(O.BuffersDir, "raw");
  EXPECT_EQ(O.BufferImagesDir, "seen");
  EXPECT_EQ(O.ScreenshotFile, "last.png");
  EXPECT_EQ(O.Aspect, PixelAspect::Square);
  EXPECT_EQ(O.Scale, 2);
  EXPECT_EQ(O.GifFile, "run.gif");
  EXPECT_EQ(O.GifDelayMs, 40);
  // Only the program name is passed this time, with the same O: the delay of 40 must give way to
  // the default of 100.
  ASSERT_TRUE(ParseOptions(1, argv, O, Error));
  EXPECT_EQ(O.GifDelayMs, 100);
}

TEST(CommandLine, GifDelayIsWholeMillisecondsFrom20To10000) {
  // Both limits are allowed, and so are leading zeros. Signs, spaces, units and exponents are
  // refused, as is a number too large for 32 bits.
  for (const char* Good : {"20", "10000", "0100"}) {
    const char* argv[] = {"shadowcube", "--gif-delay", Good};
    Options O;
    std::string Error;
    EXPECT_TRUE(ParseOptions(3, argv, O, Error)) << Good << ": " << Error;
  }
  for (const char* Bad : {"19", "10001", "-50", "+50", "50ms", "5e2", "", " 50", "99999999999"}) {
    const char* argv[] = {"shadowcube", "--gif-delay", Bad};
    Options O;
    std::string Error;
    EXPECT_FALSE(ParseOptions(3, argv, O, Error)) << Bad;
    EXPECT_EQ(Error,
              "bad --gif-delay '" + std::string(Bad) + "' (use milliseconds from 20 to 10000)");
  }
}

TEST(CommandLine, TerminalColoursAndGraphics) {
  const struct {
    std::vector<const char*> Args;
    ColourChoice Colours;
    TerminalGraphics Graphics;
  } Cases[] = {
      {{}, ColourChoice::Auto, TerminalGraphics::Auto},
      {{"--colors", "truecolor"}, ColourChoice::Truecolor, TerminalGraphics::Auto},
      {{"--colors=24bit"}, ColourChoice::Truecolor, TerminalGraphics::Auto},
      {{"--colors", "256"}, ColourChoice::Colours256, TerminalGraphics::Auto},
      {{"--colors=16", "--terminal-graphics", "blocks"},
       ColourChoice::Colours16,
       TerminalGraphics::Blocks},
      {{"--terminal-graphics=sixel"}, ColourChoice::Auto, TerminalGraphics::Sixel},
  };
  for (const auto& C : Cases) {
    // Parsing skips the first argument, so the program name has to be put in front.
    std::vector<const char*> argv = {"shadowcube"};
    argv.insert(argv.end(), C.Args.begin(), C.Args.end());
    Options O;
    std::string Error;
    ASSERT_TRUE(ParseOptions(static_cast<int>(argv.size()), argv.data(), O, Error)) << Error;
    // The argument count is printed to help tell which case failed.
    EXPECT_EQ(O.Colours, C.Colours) << argv.size();
    EXPECT_EQ(O.Graphics, C.Graphics) << argv.size();
  }
}

// An option given twice would have the second silently win: refused, with
// the option named, whichever way its value is written. --keys adds up.
TEST(CommandLine, AnOptionGivenTwiceIsRefusedButKeysAddUp) {
  const std::vector<std::vector<const char*>> Twice = {
      {"--screenshot", "a.png", "--screenshot", "b.png"},
      {"--gif=a.gif", "--gif", "b.gif"},
      {"--frames", "f", "--frames=f"},
      {"--buffers", "b", "--buffers", "c"},
      {"--buffer-images", "b", "--buffer-images", "c"},
      {"--gif-delay", "40", "--gif-delay", "40"},
      {"--aspect", "vga", "--aspect=square"},
      {"--scale", "2", "--scale", "3"},
      {"--colors", "16", "--colors", "256"},
      {"--terminal-graphics", "sixel", "--terminal-graphics", "blocks"},
      {"--dither", "none", "--dither=ordered"},
      {"--steps", "s", "--steps", "t"},
      {"--inspect", "1,2", "--inspect=3,4"},
      {"--inspect-format", "json", "--inspect-format", "text"},
  };
  for (const auto& Args : Twice) {
    std::vector<const char*> argv = {"shadowcube"};
    argv.insert(argv.end(), Args.begin(), Args.end());
    Options O;
    std::string Error;
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), O, Error)) << Args[0];
    const std::string Name = std::string(Args[0]).substr(0, std::string(Args[0]).find('='));
    EXPECT_EQ(Error, "option " + Name + " is given twice (give it once)");
  }
  const char* argv[] = {"shadowcube",    "--keys",     "Left*2",
                        "--keys=Up,Esc", "--headless", "--headless"};
  Options O;
  std::string Error;
  ASSERT_TRUE(ParseOptions(static_cast<int>(std::size(argv)), argv, O, Error)) << Error;
  KeyCursor Keys(O.Keys);
  std::vector<int> Codes;
  for (int c; (c = Keys.Next()) >= 0;) Codes.push_back(c);
  EXPECT_EQ(Codes, KeyCodes("Left*2,Up,Esc"));
}

TEST(CommandLine, ErrorsNameTheProblem) {
  const struct {
    std::vector<const char*> Args;
    const char* Named;
  } cases[] = {
      {{"--bogus"}, "--bogus"},
      {{"--keys"}, "--keys"},
      {{"--keys", "Nope"}, "Nope"},
      {{"--keys", "Left*0"}, "Left*0"},
      {{"--frames"}, "--frames"},
      {{"--frames="}, "--frames"},
      {{"--buffers"}, "--buffers"},
      {{"--buffers="}, "--buffers"},
      {{"--buffer-images", ""}, "--buffer-images"},
      {{"--screenshot"}, "--screenshot"},
      {{"--gif"}, "--gif"},
      {{"--gif="}, "--gif"},
      {{"--gif-delay"}, "--gif-delay"},
      {{"--aspect", "round"}, "round"},
      {{"--scale", "0"}, "0"},
      {{"--scale", "2x"}, "2x"},
      {{"--colors", "88"}, "88"},
      {{"--colors"}, "--colors"},
      {{"--terminal-graphics", "kitty"}, "kitty"},
      {{"--terminal-graphics="}, "--terminal-graphics"},
      {{"--headless", "--window"}, "only one"},
      {{"--help=yes"}, "--help"},
      {{"extra"}, "extra"},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = {"shadowcube"};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    Options O;
    std::string Error;
    // The cases cover unknown names, missing or empty values, values out of range, a value given
    // to a plain switch, two display choices at once and a stray word.
    EXPECT_FALSE(ParseOptions(static_cast<int>(argv.size()), argv.data(), O, Error)) << c.Args[0];
    EXPECT_NE(Error.find(c.Named), std::string::npos) << Error;
    // The message has to fit on one line.
    EXPECT_EQ(Error.find('\n'), std::string::npos);
  }
}

}  // namespace
