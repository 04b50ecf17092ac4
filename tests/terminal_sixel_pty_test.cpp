// The sixel picture end to end: the program runs on a pseudo-terminal whose
// other end answers the program's questions as a sixel terminal does (or as
// one without sixel, or not at all). The sixel images it sends are decoded
// by libsixel and compared pixel for pixel with the headless view of the
// same keys.
#include <stdlib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "pc/vga.h"
#include "sixel_decoder.h"
#include "support/headless_view.h"
#include "support/pty_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program on a pseudo-terminal of Cols x Rows cells that answers as a
// terminal does: Pixels is the size in pixels the system says (0: it says
// none), as terminals differ, and Answers what it replies to the program's
// questions.
class SixelTerminal {
 public:
  struct Answers {
    std::string Attributes;  // to ESC [ c; "" for none
    std::string PixelSize;   // to ESC [ 14 t; "" for none
  };

  SixelTerminal(const std::vector<std::string>& Args, int Cols, int Rows, int PixelW, int PixelH,
                Answers A)
      : A_(std::move(A)), Pty_(WithProgram(Args), {Cols, Rows, PixelW, PixelH}, [] {
          ::setenv("TERM", "xterm-256color", 1);
          ::unsetenv("COLORTERM");
          ::unsetenv("NO_COLOR");
          ::unsetenv("DISPLAY");
          ::unsetenv("WAYLAND_DISPLAY");
        }) {}

  bool Started() const { return Pty_.Started(); }
  const std::string& Out() const { return Out_; }
  void Send(const std::string& Bytes) { Pty_.Type(Bytes); }

  // Reads what the program writes, answering its questions, until Done or
  // 30 seconds.
  bool Until(const std::function<bool()>& Done) {
    const auto End = Clock::now() + std::chrono::seconds(30);
    while (!Done()) {
      if (Clock::now() > End) return false;
      Out_ += Pty_.Read(10);
      Answer("\x1b[14t", A_.PixelSize, AskedSize_);
      Answer("\x1b[c", A_.Attributes, AskedAttributes_);
    }
    return true;
  }
  // Waits for the end; the exit status.
  int Wait() {
    Until([&] { return Pty_.Child().Ended(); });
    return Pty_.Child().ShellStatus();
  }
  bool Ended() { return Pty_.Child().Ended(); }
  bool AskedSize() const { return AskedSize_; }
  bool AskedAttributes() const { return AskedAttributes_; }

 private:
  static std::vector<std::string> WithProgram(std::vector<std::string> Args) {
    Args.insert(Args.begin(), SHADOWCUBE_PROGRAM);
    return Args;
  }
  void Answer(const char* Question, const std::string& Reply, bool& Asked) {
    if (Asked || Out_.find(Question) == std::string::npos) return;
    Asked = true;
    if (!Reply.empty()) Send(Reply);
  }

  Answers A_;
  PtyRun Pty_;
  std::string Out_;
  bool AskedSize_ = false, AskedAttributes_ = false;
};

// The sixel images in Bytes, from DCS to ST.
std::vector<std::string> SixelImages(const std::string& Bytes) {
  std::vector<std::string> Images;
  for (std::size_t i = Bytes.find("\x1bP"); i != std::string::npos; i = Bytes.find("\x1bP", i)) {
    const std::size_t End = Bytes.find("\x1b\\", i);
    if (End == std::string::npos) break;
    Images.push_back(Bytes.substr(i, End + 2 - i));
    i = End + 2;
  }
  return Images;
}

// "" when Image decodes to V at Width x Height: each pixel the index of the
// view's pixel it stands for, each register the view's palette colour
// within the one 8-bit step that sixel's percent allows.
std::string SameAsView(const std::string& Image, const KeptFrame& V, int Width, int Height) {
  DecodedSixel D;
  std::string Error;
  if (!DecodeSixel(Image, D, Error)) return Error;
  if (D.Width != Width || D.Height != Height)
    return "image of " + std::to_string(D.Width) + "x" + std::to_string(D.Height);
  const int Scale = Width / kScreenWidth;
  for (int y = 0; y < Height; ++y)
    for (int x = 0; x < Width; ++x) {
      const int Want = V.Pixels[y * kScreenHeight / Height * kScreenWidth + x / Scale];
      const int Got = D.Indices[static_cast<std::size_t>(y * Width + x)];
      if (Got != Want)
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " +
               std::to_string(Got) + ", not " + std::to_string(Want);
    }
  // The decoder hands back the registers up to the highest one the image uses.
  for (int i = 0; i < static_cast<int>(D.Palette.size() / 3); ++i)
    for (int k = 0; k < 3; ++k)
      if (std::abs(D.Palette[3 * i + k] - Expand6(V.Palette[i][k])) > 1)
        return "register " + std::to_string(i) + " is off";
  return "";
}

constexpr char kSixelTerminal[] = "\x1b[?62;4;22c";
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

struct SixelCase {
  const char* Name;
  std::vector<std::string> Args;
  int PixelW, PixelH;  // through the system
  SixelTerminal::Answers A;
  int Width, Height;  // of the image; 0: half blocks
  bool AsksSize, AsksAttributes;
  // What the line under the picture says of sixel images asked for that
  // the terminal may not show; empty: nothing.
  std::string Says = "";
};

void PrintTo(const SixelCase& C, std::ostream* Os) { *Os << C.Name; }

class SixelOnAPty : public ::testing::TestWithParam<SixelCase> {};

// 100x40 cells of 10x20 pixels: 39 rows above the last make 780 pixels, so
// 3 times 320x240 fit, or 3 times 320x200.
TEST_P(SixelOnAPty, SendsTheExactPixelsOnlyWhenTheViewChanges) {
  const SixelCase& C = GetParam();
  SixelTerminal Run(C.Args, 100, 40, C.PixelW, C.PixelH, C.A);
  ASSERT_TRUE(Run.Started());
  const auto Drawn = [&] {
    return C.Width > 0 ? !SixelImages(Run.Out()).empty()
                       : Run.Out().find("\xe2\x96\x80") != std::string::npos;
  };
  ASSERT_TRUE(Run.Until(Drawn)) << "no picture";
  if (C.Width > 0) {
    EXPECT_EQ(SameAsView(SixelImages(Run.Out()).back(), HeadlessView(""), C.Width, C.Height), "");
    // An unknown key shows the same view again: no new image. Then Left.
    Run.Send("x\x1b[D");
    ASSERT_TRUE(Run.Until([&] { return SixelImages(Run.Out()).size() >= 2; }));
    EXPECT_EQ(SameAsView(SixelImages(Run.Out()).back(), HeadlessView("Left"), C.Width, C.Height),
              "");
  }
  Run.Send("\x1b");
  EXPECT_EQ(Run.Wait(), 0);
  EXPECT_EQ(SixelImages(Run.Out()).size(), C.Width > 0 ? 2u : 0u);
  EXPECT_EQ(Run.AskedSize(), C.AsksSize);
  EXPECT_EQ(Run.AskedAttributes(), C.AsksAttributes);
  if (C.Says.empty())
    EXPECT_EQ(Run.Out().find("sixel asked for"), std::string::npos);
  else
    EXPECT_NE(Run.Out().find(C.Says), std::string::npos);
  EXPECT_TRUE(Run.Out().ends_with(kLeaveScreen));
}

// The answer to the start's question comes late, after the wait for it,
// and in two pieces: an Esc alone, the rest 300 ms later. It is still an
// answer, not the Esc key: the program goes on until Esc is pressed.
TEST(SixelOnAPty, ALateAnswerInTwoPiecesIsNoEscKey) {
  SixelTerminal Run({"--terminal"}, 100, 40, 1000, 800, {"", ""});
  ASSERT_TRUE(Run.Started());
  ASSERT_TRUE(Run.Until([&] { return Run.AskedAttributes(); })) << "no question";
  const auto Asked = Clock::now();
  const auto After = [&](int Ms) {
    return Run.Until([&] { return Clock::now() - Asked > std::chrono::milliseconds(Ms); });
  };
  ASSERT_TRUE(After(700));
  Run.Send("\x1b");
  ASSERT_TRUE(After(1000));
  Run.Send("[?62;4;22c");
  ASSERT_TRUE(After(2000));
  EXPECT_FALSE(Run.Ended()) << "the late answer ended the program";
  Run.Send("\x1b");
  EXPECT_EQ(Run.Wait(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, SixelOnAPty,
    ::testing::Values(
        SixelCase{"AskedForItsSize",
                  {"--terminal"},
                  0,
                  0,
                  {kSixelTerminal, "\x1b[4;800;1000t"},
                  960,
                  720,
                  true,
                  true},
        SixelCase{"SizeFromTheSystem",
                  {"--terminal"},
                  1000,
                  800,
                  {kSixelTerminal, ""},
                  960,
                  720,
                  false,
                  true},
        SixelCase{"SquarePixels",
                  {"--terminal", "--aspect", "square"},
                  1000,
                  800,
                  {kSixelTerminal, ""},
                  960,
                  600,
                  false,
                  true},
        // Asked for, the images are sent whatever the terminal says; the
        // line says when it did not answer as a sixel terminal.
        SixelCase{"ChosenOnASixelTerminal",
                  {"--terminal", "--terminal-graphics", "sixel"},
                  1000,
                  800,
                  {kSixelTerminal, ""},
                  960,
                  720,
                  false,
                  true},
        SixelCase{"ChosenWithoutAnAnswer",
                  {"--terminal", "--terminal-graphics", "sixel"},
                  1000,
                  800,
                  {"", ""},
                  960,
                  720,
                  false,
                  true,
                  "sixel asked for: this terminal did not answer"},
        SixelCase{"ChosenWithoutSixelInTheAnswer",
                  {"--terminal", "--terminal-graphics", "sixel"},
                  1000,
                  800,
                  {"\x1b[?62;22c", ""},
                  960,
                  720,
                  false,
                  true,
                  "sixel asked for: this terminal did not say it shows sixel"},
        // Sizes past any screen: the largest image the program draws.
        SixelCase{"AHugeSizeFromTheSystem",
                  {"--terminal"},
                  65535,
                  65535,
                  {kSixelTerminal, ""},
                  5120,
                  3840,
                  false,
                  true},
        SixelCase{"AHugeSizeInTheAnswer",
                  {"--terminal"},
                  0,
                  0,
                  {kSixelTerminal, "\x1b[4;999999;999999t"},
                  5120,
                  3840,
                  true,
                  true},
        SixelCase{"NoSixelInTheAnswer",
                  {"--terminal"},
                  1000,
                  800,
                  {"\x1b[?62;22c", ""},
                  0,
                  0,
                  false,
                  true},
        SixelCase{"NoSizeAnywhere", {"--terminal"}, 0, 0, {kSixelTerminal, ""}, 0, 0, true, true},
        SixelCase{"NoAnswerAtAll", {"--terminal"}, 1000, 800, {"", ""}, 0, 0, false, true},
        SixelCase{"BlocksAsked",
                  {"--terminal", "--terminal-graphics", "blocks"},
                  1000,
                  800,
                  {kSixelTerminal, ""},
                  0,
                  0,
                  false,
                  false}),
    [](const auto& Info) { return std::string(Info.param.Name); });

}  // namespace
