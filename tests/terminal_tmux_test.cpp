// The terminal back end end to end: the program runs in a tmux pane that the
// test starts on a socket of its own; keys go in with send-keys, and the
// pane's cells come back with capture-pane -e, parsed into colours and
// compared cell for cell with the headless view of the same keys. The
// capture shows the colour codes as they reached the pane: 24-bit, 256 or
// 16 colours.
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "gif_reader.h"
#include "host/files/png_writer.h"
#include "host/show/shown.h"
#include "host/terminal/cell_picture.h"
#include "host/terminal/inks.h"
#include "host/terminal/terminal_settings.h"
#include "pc/vga.h"
#include "scene/records.h"
#include "support/child_process.h"
#include "support/headless_view.h"
#include "support/tmux_pane.h"
#include "terminal_probe_frame.h"
#include "terminal_screen_model.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// How long a wait may take: the sanitizer build draws slowly, and a busy
// machine may leave tmux and the program waiting for a core.
constexpr auto kPatience = 60s;

bool WaitFor(const std::function<bool()>& Done, std::chrono::milliseconds Limit = kPatience) {
  const auto End = std::chrono::steady_clock::now() + Limit;
  while (!Done()) {
    if (std::chrono::steady_clock::now() > End) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

std::string ReadFile(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// How the picture is drawn: the colour codes and the shape.
struct Look {
  ColourDepth Depth = ColourDepth::Direct;
  bool Square = false;
};

std::vector<CellColours> CellsOf(const KeptFrame& K, const PictureFit& Fit, const Look& L) {
  std::vector<CellColours> Cells;
  // Dithered as the program dithers by default.
  InkMap Inks(L.Depth, DithersAt(DitherChoice::Auto, L.Depth));
  ScaleFrame(Frame{K.Pixels, K.Palette}, Fit.Cols, Fit.Rows, Inks, Cells);
  return Cells;
}

// The pane's cells, read into Screen (whose model takes the colour codes of
// its depth only).
bool Capture(const TmuxPane& P, ScreenModel& Screen, std::string& Error) {
  return Screen.Apply(P.Tmux({"capture-pane", "-e", "-p", "-N", "-t", "t"}).Out, Error);
}

// What the pane shows, compared with K drawn at Fit.
std::string ShowsFrameAt(const TmuxPane& P, const KeptFrame& K, const PictureFit& Fit,
                         const Look& L = {}) {
  ScreenModel Screen(P.Cols(), P.Rows(), L.Depth);
  std::string Error;
  if (!Capture(P, Screen, Error)) return Error;
  return CompareScreen(Screen, Fit, CellsOf(K, Fit, L));
}

std::string ShowsFrame(const TmuxPane& P, const KeptFrame& K, const Look& L) {
  return ShowsFrameAt(P, K, FitPictureAboveLine(P.Cols(), P.Rows(), L.Square), L);
}

// The text of the row under the picture.
std::string LineUnderPicture(const TmuxPane& P) {
  const int C = P.Cols(), R = P.Rows();
  const PictureFit Fit = FitPictureAboveLine(C, R);
  ScreenModel Screen(C, R);
  std::string Error;
  if (!Screen.Apply(P.Tmux({"capture-pane", "-e", "-p", "-N", "-t", "t"}).Out, Error)) return Error;
  return Fit.Top + Fit.Rows < R ? Screen.Line(Fit.Top + Fit.Rows) : "(no row under the picture)";
}

// Waits until the pane shows K; the last difference otherwise.
std::string WaitForFrame(const TmuxPane& P, const KeptFrame& K, const Look& L = {}) {
  std::string Last;
  WaitFor([&] { return (Last = ShowsFrame(P, K, L)).empty(); });
  return Last;
}

// The environment of a terminal with 24-bit colour; tmux's own TERM would
// give 16 colours.
const std::string kTrueColour = "env -u NO_COLOR TERM=xterm-256color COLORTERM=truecolor ";

KeptFrame ProbeView(int Step) {
  KeptFrame K;
  ProbeFrame(Step, K.Pixels, K.Palette);
  return K;
}

// Starts Program (a shell command line) in the pane after noting the
// terminal's settings. A script runs it, with its standard error kept apart
// from the shell's own reports, writes its process id and echoes its exit
// status; the settings are noted again after it. Returns the typed line.
std::string Launch(const TmuxPane& P, const std::string& Program) {
  const std::string D = P.Dir().string();
  std::ofstream(P.Dir() / "run.sh") << "sh -c 'echo $$ > " << D << "/pid; exec " << Program << " 2>"
                                    << D << "/err' 2>" << D << "/shell-report\necho status=$?\n";
  P.Type("stty -g > " + D + "/stty.before; clear");
  EXPECT_TRUE(WaitFor([&] { return P.Text() == std::vector<std::string>{"$"}; }))
      << "no clean prompt";
  const std::string Line = "sh " + D + "/run.sh; stty -g > " + D + "/stty.after";
  P.Type(Line);
  EXPECT_TRUE(WaitFor([&] { return P.Var("#{alternate_on}") == "1"; })) << "no alternate screen";
  return Line;
}

// After the program: the shell's own screen, exactly the command line,
// what the program printed (Printed, once the terminal had its screen
// back), the status and a fresh prompt, in the terminal's settings of
// before, with the cursor shown and nothing written to standard error.
void ExpectTerminalGivenBack(const TmuxPane& P, const std::string& Line, int Status,
                             const std::vector<std::string>& Printed = {}) {
  std::vector<std::string> Want{"$ " + Line};
  Want.insert(Want.end(), Printed.begin(), Printed.end());
  Want.insert(Want.end(), {"status=" + std::to_string(Status), "$"});
  std::vector<std::string> Got;
  EXPECT_TRUE(WaitFor([&] { return (Got = P.Text()) == Want; })) << "pane shows:\n"
                                                                 << ::testing::PrintToString(Got);
  EXPECT_EQ(P.Var("#{alternate_on}"), "0");
  EXPECT_EQ(P.Var("#{cursor_flag}"), "1");
  const std::string Before = ReadFile(P.Dir() / "stty.before");
  EXPECT_FALSE(Before.empty());
  EXPECT_EQ(ReadFile(P.Dir() / "stty.after"), Before) << "terminal settings changed";
  EXPECT_EQ(ReadFile(P.Dir() / "err"), "");
}

class TerminalInTmux : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RunCommand({"tmux", "-V"}).Status, 0) << "tmux is needed (scripts/deps installs it)";
  }
};

TEST_F(TerminalInTmux, ProgramShowsTheHeadlessViewsCellForCell) {
  // The 4:3 picture at full width, 320x120 cells, and a row under it.
  TmuxPane P(330, 122);
  ASSERT_TRUE(P.Started());
  ASSERT_EQ(P.Cols(), 330);
  ASSERT_EQ(P.Rows(), 122);
  const std::string Line = Launch(P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal");
  struct Step {
    std::vector<std::string> TmuxKeys;
    std::string KeysSoFar;
    std::string Words;  // the view in words, on the row under the picture
  };
  const Step Steps[] = {
      {{},
       "",
       "azimuth 30\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
      {{"Left", "Left", "PPage", "+"},
       "Left,Left,PageUp,Plus",
       "azimuth 50\u00b0, polar 50\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 155"},
      {{"Down", "Down", "-", "Right", "Right", "Right", "NPage", "Up"},
       "Left,Left,PageUp,Plus,Down,Down,Minus,Right,Right,Right,PageDown,Up",
       "azimuth 20\u00b0, polar 60\u00b0, distance 310 (the near limit cuts the figure), focal "
       "length 145"},
      {{"Enter"},
       "Left,Left,PageUp,Plus,Down,Down,Minus,Right,Right,Right,PageDown,Up,Enter",
       "azimuth 30\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
       "length 145"},
  };
  for (const Step& S : Steps) {
    if (!S.TmuxKeys.empty()) P.Keys(S.TmuxKeys);
    const KeptFrame Want = HeadlessView(S.KeysSoFar);
    EXPECT_EQ(WaitForFrame(P, Want), "") << "after keys '" << S.KeysSoFar << "'";
    std::string Under;
    EXPECT_TRUE(WaitFor([&] {
      Under = LineUnderPicture(P);
      return Under.find(S.Words + "  F1 help") != std::string::npos;
    })) << "after keys '"
        << S.KeysSoFar << "' the row under the picture reads '" << Under << "'";
  }
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
}

// The view in words of the starting view, and the keys the line names.
const std::string kStartWords =
    "azimuth 30\u00b0, polar 60\u00b0, distance 300 (the near limit cuts the figure), focal "
    "length 145";
const std::string kLineHelp =
    "F1 help, arrows and PgUp/PgDn turn, + - zoom, F12 save, F9 record, Esc quits";

int Characters(const std::string& S) {
  int n = 0;
  for (const char c : S) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string Trimmed(const std::string& S) {
  const auto First = S.find_first_not_of(' ');
  return First == std::string::npos ? "" : S.substr(First, S.find_last_not_of(' ') - First + 1);
}

bool HelpShown(const TmuxPane& P) {
  for (const std::string& Row : P.Text())
    if (Row.find("shadowcube: keys") != std::string::npos) return true;
  return false;
}

// At every size the picture leaves the row under it for the line: the view
// in words and the keys where they fit, else the help key and the words
// cut after a whole word. F1 and ? show the keys over the picture and hide
// them again, Esc hides them too, and none of them reaches the program.
TEST_F(TerminalInTmux, TheLineAndTheHelpAtEverySize) {
  TmuxPane P(120, 40);
  ASSERT_TRUE(P.Started());
  const std::string Line = Launch(P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal");
  const KeptFrame Start = HeadlessView("");
  // Resized in place: a pane of 80 columns would wrap the command line.
  for (const auto& [Cols, Rows] :
       {std::pair{120, 40}, std::pair{80, 24}, std::pair{330, 121}, std::pair{100, 30}}) {
    SCOPED_TRACE(std::to_string(Cols) + "x" + std::to_string(Rows));
    P.Resize(Cols, Rows);
    ASSERT_EQ(WaitForFrame(P, Start), "");
    std::string Under;
    EXPECT_TRUE(WaitFor([&] { return !(Under = Trimmed(LineUnderPicture(P))).empty(); }));
    EXPECT_LE(Characters(Under), Cols);
    if (Under != kStartWords + "  " + kLineHelp) {
      EXPECT_TRUE(Under.starts_with("F1 help  azimuth")) << Under;
      EXPECT_TRUE(("F1 help  " + kStartWords + " ").starts_with(Under + " ") ||
                  ("F1 help  " + kStartWords).starts_with(Under + ","))
          << "cut inside a word: " << Under;
    }
    for (const char* Key : {"F1", "?"}) {
      P.Keys({Key});
      EXPECT_TRUE(WaitFor([&] { return HelpShown(P); })) << Key << " showed no help";
      P.Keys({Key});
      EXPECT_EQ(WaitForFrame(P, Start), "") << Key << " again left the help";
      EXPECT_FALSE(HelpShown(P));
    }
    P.Keys({"F1"});
    EXPECT_TRUE(WaitFor([&] { return HelpShown(P); }));
    P.Keys({"Escape"});
    EXPECT_EQ(WaitForFrame(P, Start), "") << "Esc did not close the help";
  }
  P.Resize(120, 40);
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
}

// F12 and F9 in the terminal, as in the window: the view on screen as
// shadowcube-NNNN.png, the views from F9 to F9 as shadowcube-NNNN.gif (in
// the current folder), each named on the line under the picture, and the
// program reads no key of them.
TEST_F(TerminalInTmux, F12AndF9WriteTheViewsNamedOnTheLine) {
  TmuxPane P(160, 50);
  ASSERT_TRUE(P.Started());
  const std::string D = P.Dir().string();
  const std::string Line = Launch(P, "env -C " + D + " " + kTrueColour + SHADOWCUBE_PROGRAM +
                                         " --terminal --gif-delay 100 --keys Left");
  const KeptFrame Left = HeadlessView("Left");
  ASSERT_EQ(WaitForFrame(P, Left), "");
  P.Keys({"F12"});
  EXPECT_TRUE(WaitFor([&] {
    return LineUnderPicture(P).find("wrote shadowcube-0000.png") != std::string::npos;
  })) << LineUnderPicture(P);
  std::uint8_t Pixels[kScreenPixels], Palette[256][3];
  std::string Error;
  ASSERT_TRUE(ReadFramePng((P.Dir() / "shadowcube-0000.png").string(), Pixels, Palette, Error))
      << Error;
  EXPECT_EQ(std::memcmp(Pixels, Left.Pixels, sizeof Pixels), 0);
  P.Keys({"F9"});
  EXPECT_TRUE(WaitFor([&] {
    return LineUnderPicture(P).find("recording shadowcube-0000.gif") != std::string::npos;
  })) << LineUnderPicture(P);
  P.Keys({"Right"});
  ASSERT_EQ(WaitForFrame(P, HeadlessView("Left,Right")), "");
  P.Keys({"F9"});
  EXPECT_TRUE(WaitFor([&] {
    return LineUnderPicture(P).find("wrote shadowcube-0000.gif") != std::string::npos;
  })) << LineUnderPicture(P);
  DecodedGif G;
  ASSERT_TRUE(ReadGif((P.Dir() / "shadowcube-0000.gif").string(), G, Error)) << Error;
  // The view on screen at F9, twice (Right's first code draws it again),
  // then Right's view: no view of F12's or F9's own.
  ASSERT_EQ(G.Images.size(), 2u);
  EXPECT_EQ(G.Images[0].Hundredths, 20);
  EXPECT_EQ(G.Images[1].Hundredths, 10);
  P.Keys({"Escape"});
  // Their paths, printed once the terminal has its screen back.
  ExpectTerminalGivenBack(P, Line, 0,
                          {D + "/shadowcube-0000.png", "recording " + D + "/shadowcube-0000.gif",
                           D + "/shadowcube-0000.gif"});
}

// The two buffers of the view after Keys, from --buffers, and the view.
struct KeptBuffers {
  KeptFrame Picture;
  std::vector<std::uint16_t> Depth, Light;
};

KeptBuffers HeadlessBuffers(const fs::path& Dir, const std::string& Keys) {
  KeptBuffers B;
  B.Picture = HeadlessView(Keys);
  const fs::path Out = Dir / "buffers";
  fs::remove_all(Out);
  EXPECT_EQ(
      RunCommand({SHADOWCUBE_PROGRAM, "--headless", "--keys", Keys, "--buffers", Out.string()})
          .Status,
      0);
  // The view shown at the Esc is the last one.
  std::string Last;
  for (const auto& E : fs::directory_iterator(Out))
    if (E.path().filename().string().starts_with("depth-"))
      Last = std::max(Last, E.path().string());
  int W = 0, H = 0, Depth = 0;
  std::string Error;
  EXPECT_TRUE(ReadGreyPng(Last, W, H, Depth, B.Depth, Error)) << Error;
  EXPECT_TRUE(ReadGreyPng((Out / "light.png").string(), W, H, Depth, B.Light, Error)) << Error;
  return B;
}

struct WayOut {
  const char* Name;
  const char* Key;  // or
  int Signal;
  int Status;
};

void PrintTo(const WayOut& W, std::ostream* Os) { *Os << W.Name; }

class EveryWayOut : public TerminalInTmux, public ::testing::WithParamInterface<WayOut> {};

TEST_P(EveryWayOut, GivesTheTerminalBack) {
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const KeptFrame First = HeadlessView("");
  const std::string Line = Launch(P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal");
  ASSERT_EQ(WaitForFrame(P, First), "");
  if (GetParam().Key) {
    P.Keys({GetParam().Key});
  } else {
    const pid_t Pid = std::atoi(ReadFile(P.Dir() / "pid").c_str());
    ASSERT_GT(Pid, 0);
    ASSERT_EQ(::kill(Pid, GetParam().Signal), 0);
  }
  ExpectTerminalGivenBack(P, Line, GetParam().Status);
}

INSTANTIATE_TEST_SUITE_P(Terminal, EveryWayOut,
                         ::testing::Values(WayOut{"Esc", "Escape", 0, 0},
                                           WayOut{"CtrlC", "C-c", 0, 128 + SIGINT},
                                           WayOut{"Sigterm", nullptr, SIGTERM, 128 + SIGTERM},
                                           WayOut{"Sighup", nullptr, SIGHUP, 128 + SIGHUP},
                                           WayOut{"Sigint", nullptr, SIGINT, 128 + SIGINT}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TerminalInTmux, WithoutOptionsAndNoDisplayTheTerminalIsTheDefault) {
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const KeptFrame First = HeadlessView("");
  const std::string Line =
      Launch(P,
             "env -u NO_COLOR -u DISPLAY -u WAYLAND_DISPLAY TERM=xterm-256color "
             "COLORTERM=truecolor " +
                 std::string(SHADOWCUBE_PROGRAM));
  EXPECT_EQ(WaitForFrame(P, First), "");
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
}

// The colour codes that reach the pane are those of the depth the
// environment or --colors gives, and no other (the model refuses any other
// code); every cell is in the nearest colour of that depth.
struct ColourRun {
  const char* Name;
  const char* Env;
  const char* Args;
  int Cols, Rows;
  Look L;
};

void PrintTo(const ColourRun& C, std::ostream* Os) { *Os << C.Name; }

class ColoursInTmux : public TerminalInTmux, public ::testing::WithParamInterface<ColourRun> {};

TEST_P(ColoursInTmux, OnlyTheCodesOfTheDepthInItsNearestColours) {
  const ColourRun& C = GetParam();
  TmuxPane P(C.Cols, C.Rows);
  ASSERT_TRUE(P.Started());
  const std::string Line = Launch(P, std::string("env -u NO_COLOR -u COLORTERM ") + C.Env + " " +
                                         SHADOWCUBE_PROGRAM + " " + C.Args);
  EXPECT_EQ(WaitForFrame(P, HeadlessView(""), C.L), "");
  P.Keys({"Left", "PPage"});
  const KeptFrame Turned = HeadlessView("Left,PageUp");
  EXPECT_EQ(WaitForFrame(P, Turned, C.L), "");
  if (C.L.Depth == ColourDepth::Xterm256 && C.L.Square) {
    // Every half cell is one pixel: its colour is the nearest of that
    // pixel's, found here by a search of the whole cube and grey ramp.
    ScreenModel Screen(C.Cols, C.Rows, C.L.Depth);
    std::string Error;
    ASSERT_TRUE(Capture(P, Screen, Error)) << Error;
    const PictureFit Fit = FitPictureAboveLine(C.Cols, C.Rows, true);
    ASSERT_EQ(Fit.Cols, 320);
    ASSERT_EQ(Fit.Rows, 100);
    int Wrong = 0;
    for (int y = 0; y < kScreenHeight; ++y)
      for (int x = 0; x < kScreenWidth; ++x) {
        const std::uint8_t* V = Turned.Palette[Turned.Pixels[y * kScreenWidth + x]];
        const Rgb Pixel{Expand6(V[0]), Expand6(V[1]), Expand6(V[2])};
        Ink Best = 16;
        for (Ink i = 17; i < 256; ++i)
          if (ColourDistance(Pixel, InkColour(ColourDepth::Xterm256, i)) <
              ColourDistance(Pixel, InkColour(ColourDepth::Xterm256, Best)))
            Best = i;
        const std::optional<CellColours> Got = Screen.Colours(Fit.Left + x, Fit.Top + y / 2);
        if (!Got || (y % 2 == 0 ? Got->Upper : Got->Lower) != Best) ++Wrong;
      }
    EXPECT_EQ(Wrong, 0);
  }
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
}

INSTANTIATE_TEST_SUITE_P(Terminal, ColoursInTmux,
                         ::testing::Values(ColourRun{"Xterm256",
                                                     "TERM=xterm-256color",
                                                     "--terminal --aspect square",
                                                     330,
                                                     110,
                                                     {ColourDepth::Xterm256, true}},
                                           ColourRun{"Xterm256FourByThree",
                                                     "TERM=xterm-256color",
                                                     "--terminal",
                                                     330,
                                                     121,
                                                     {ColourDepth::Xterm256, false}},
                                           ColourRun{"Colors16",
                                                     "TERM=xterm-256color COLORTERM=truecolor",
                                                     "--terminal --colors 16",
                                                     330,
                                                     121,
                                                     {ColourDepth::Xterm16, false}},
                                           ColourRun{"LinuxConsole",
                                                     "TERM=linux",
                                                     "--terminal",
                                                     200,
                                                     60,
                                                     {ColourDepth::Console16, false}},
                                           ColourRun{"TruecolorFourByThree",
                                                     "TERM=xterm-256color COLORTERM=truecolor",
                                                     "--terminal",
                                                     330,
                                                     121,
                                                     {ColourDepth::Direct, false}}),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(TerminalInTmux, AtFullSizeThePictureIsFourByThreeOrSquareAsAsked) {
  // 320x240 half cells: 4:3. With --aspect square, 320x200.
  // A row under it is kept for the line.
  EXPECT_EQ(FitPictureAboveLine(330, 121), (PictureFit{320, 120, 5, 0}));
  EXPECT_EQ(FitPictureAboveLine(330, 121, true), (PictureFit{320, 100, 5, 10}));
  EXPECT_EQ(FitPictureAboveLine(330, 120), (PictureFit{317, 119, 6, 0}));
  for (const bool Square : {false, true}) {
    TmuxPane P(330, 121);
    ASSERT_TRUE(P.Started());
    const std::string Line = Launch(
        P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal" + (Square ? " --aspect square" : ""));
    EXPECT_EQ(WaitForFrame(P, HeadlessView(""), {ColourDepth::Direct, Square}), "")
        << (Square ? "square" : "4:3");
    P.Keys({"Escape"});
    ExpectTerminalGivenBack(P, Line, 0);
  }
}

// Ctrl-Z, or SIGTSTP from outside: the terminal is given back as it was
// while the program is stopped; fg (SIGCONT) takes it again and draws the
// whole picture, and the keys go on from the same view.
class SuspendInTmux : public TerminalInTmux, public ::testing::WithParamInterface<bool> {};

TEST_P(SuspendInTmux, GivesTheTerminalBackWhileStoppedAndRedrawsAfter) {
  const bool ByCtrlZ = GetParam();
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const std::string Tty = P.Var("#{pane_tty}");
  const std::string Line = Launch(P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal");
  ASSERT_EQ(WaitForFrame(P, HeadlessView("")), "");
  const std::string Before = ReadFile(P.Dir() / "stty.before");
  const auto Settings = [&] { return RunCommand({"stty", "-F", Tty, "-g"}).Out; };
  const pid_t Pid = std::atoi(ReadFile(P.Dir() / "pid").c_str());
  ASSERT_GT(Pid, 0);
  for (int Round = 0; Round < 2; ++Round) {
    if (ByCtrlZ) {
      P.Keys({"C-z"});
    } else {
      ASSERT_EQ(::kill(Pid, SIGTSTP), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return P.Var("#{alternate_on}") == "0"; })) << "round " << Round;
    EXPECT_TRUE(WaitFor([&] { return Settings() == Before; }))
        << "settings while stopped: " << Settings() << " before: " << Before;
    EXPECT_EQ(P.Var("#{cursor_flag}"), "1");
    if (ByCtrlZ) {
      EXPECT_TRUE(WaitFor([&] {
        for (const std::string& L : P.Text())
          if (L.find("Stopped") != std::string::npos) return true;
        return false;
      })) << "the shell did not see the job stop";
      P.Type("fg");
    } else {
      ASSERT_EQ(::kill(Pid, SIGCONT), 0);
    }
    EXPECT_TRUE(WaitFor([&] { return P.Var("#{alternate_on}") == "1"; })) << "round " << Round;
    EXPECT_EQ(WaitForFrame(P, HeadlessView(Round == 0 ? "" : "Left")), "")
        << "after fg, round " << Round;
    if (Round == 0) {
      P.Keys({"Left"});
      EXPECT_EQ(WaitForFrame(P, HeadlessView("Left")), "");
    }
  }
  P.Keys({"Escape"});
  if (!ByCtrlZ) {
    ExpectTerminalGivenBack(P, Line, 0);
    return;
  }
  // The shell's screen holds the job's stops and fg too; the program's end
  // is the last of it.
  EXPECT_TRUE(WaitFor([&] {
    const std::vector<std::string> T = P.Text();
    return T.size() >= 2 && T[T.size() - 2] == "status=0" && T.back() == "$";
  })) << ::testing::PrintToString(P.Text());
  EXPECT_EQ(P.Var("#{alternate_on}"), "0");
  EXPECT_EQ(Settings(), Before);
  EXPECT_EQ(ReadFile(P.Dir() / "err"), "");
}

INSTANTIATE_TEST_SUITE_P(Terminal, SuspendInTmux, ::testing::Values(true, false),
                         [](const auto& Info) {
                           return std::string(Info.param ? "CtrlZ" : "Sigtstp");
                         });

TEST_F(TerminalInTmux, WithoutColoursItRefusesAndNamesHeadless) {
  const struct {
    const char* Env;
    const char* Names;
  } Cases[] = {{"TERM=dumb", "TERM=dumb"},
               {"-u TERM", "TERM is not set"},
               {"TERM=xterm-256color NO_COLOR=1", "NO_COLOR"}};
  for (const auto& C : Cases) {
    TmuxPane P(100, 30);
    ASSERT_TRUE(P.Started());
    const std::string D = P.Dir().string();
    P.Type(std::string("env -u NO_COLOR -u COLORTERM ") + C.Env + " " + SHADOWCUBE_PROGRAM +
           " --terminal 2>" + D + "/err; echo status=$? >" + D + "/status");
    ASSERT_TRUE(WaitFor([&] { return !ReadFile(P.Dir() / "status").empty(); })) << C.Env;
    EXPECT_EQ(ReadFile(P.Dir() / "status"), "status=2\n") << C.Env;
    const std::string Err = ReadFile(P.Dir() / "err");
    EXPECT_EQ(Lines(Err).size(), 1u) << Err;
    EXPECT_NE(Err.find(C.Names), std::string::npos) << Err;
    EXPECT_NE(Err.find("--headless"), std::string::npos) << Err;
    EXPECT_NE(Err.find("--colors"), std::string::npos) << Err;
    EXPECT_EQ(P.Var("#{alternate_on}"), "0") << C.Env;
  }
}

// Started in the background (`&`), the program changes nothing while the
// shell has the terminal: it stops, as terminal programs do, until `fg`
// brings it to the foreground, where it shows the picture as ever.
TEST_F(TerminalInTmux, StartedInTheBackgroundItWaitsForTheForeground) {
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const KeptFrame First = HeadlessView("");
  const std::string D = P.Dir().string();
  P.Type("stty -g > " + D + "/stty.before; clear");
  ASSERT_TRUE(WaitFor([&] { return P.Text() == std::vector<std::string>{"$"}; }));
  P.Type(kTrueColour + SHADOWCUBE_PROGRAM + " --terminal 2>" + D + "/err &");
  // The shell tells of the stopped job (at its next prompt); the screen
  // and settings are the shell's all the while.
  std::this_thread::sleep_for(300ms);
  P.Type("jobs");
  EXPECT_TRUE(WaitFor([&] {
    for (const std::string& L : P.Text())
      if (L.find("Stopped") != std::string::npos) return true;
    return false;
  })) << ::testing::PrintToString(P.Text());
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(P.Var("#{alternate_on}"), "0");
  P.Type("stty -g > " + D + "/stty.background");
  EXPECT_TRUE(WaitFor([&] { return fs::exists(P.Dir() / "stty.background"); }));
  EXPECT_TRUE(WaitFor([&] { return ReadFile(P.Dir() / "stty.background") != ""; }));
  EXPECT_EQ(ReadFile(P.Dir() / "stty.background"), ReadFile(P.Dir() / "stty.before"));
  P.Type("clear; fg");
  EXPECT_TRUE(WaitFor([&] { return P.Var("#{alternate_on}") == "1"; })) << "no alternate screen";
  EXPECT_EQ(WaitForFrame(P, First), "");
  P.Keys({"Escape"});
  EXPECT_TRUE(WaitFor([&] { return P.Var("#{alternate_on}") == "0"; }));
  P.Type("stty -g > " + D + "/stty.after");
  EXPECT_TRUE(WaitFor([&] { return ReadFile(P.Dir() / "stty.after") != ""; }));
  EXPECT_EQ(ReadFile(P.Dir() / "stty.after"), ReadFile(P.Dir() / "stty.before"));
  EXPECT_EQ(ReadFile(P.Dir() / "err"), "");
}

TEST(TerminalOption, NeedsATerminalOnStandardOutput) {
  char Template[] = "/tmp/shadowcube-err-XXXXXX";
  const int Fd = ::mkstemp(Template);
  ASSERT_GE(Fd, 0);
  ::close(Fd);
  const CommandResult R = RunCommand({SHADOWCUBE_PROGRAM, "--terminal"}, Template);
  const std::string Err = ReadFile(Template);
  ::unlink(Template);
  EXPECT_EQ(R.Status, 2);
  EXPECT_EQ(R.Out, "");
  EXPECT_TRUE(Err.starts_with("shadowcube: standard output is not a terminal")) << Err;
  EXPECT_EQ(Lines(Err).size(), 1u) << Err;
}

// F2 and F3 show the buffers of the view on screen, named on the line under
// the picture; the same key again shows the picture, which stays where it
// is (it always leaves the row under it for the line).
TEST_F(TerminalInTmux, F2AndF3ShowTheBuffersNamedUnderThePicture) {
  for (const auto& [Cols, Rows] : {std::pair{330, 122}, std::pair{200, 30}}) {
    SCOPED_TRACE(std::to_string(Cols) + "x" + std::to_string(Rows));
    TmuxPane P(Cols, Rows);
    ASSERT_TRUE(P.Started());
    const KeptBuffers B = HeadlessBuffers(P.Dir(), "Left,Up");
    ASSERT_EQ(B.Depth.size(), static_cast<std::size_t>(kScreenPixels));
    ASSERT_EQ(B.Light.size(), static_cast<std::size_t>(300 * 300));
    const std::string Line =
        Launch(P, kTrueColour + SHADOWCUBE_PROGRAM + " --terminal --keys Left,Up");
    ASSERT_EQ(WaitForFrame(P, B.Picture), "");
    const PictureFit WithStatus = FitPictureAboveLine(Cols, Rows);
    const struct {
      const char* Key;
      Shown What;
    } Steps[] = {{"F2", Shown::Depth},
                 {"F3", Shown::Light},
                 {"F3", Shown::Picture},
                 {"F2", Shown::Depth},
                 {"F2", Shown::Picture}};
    for (const auto& S : Steps) {
      P.Keys({S.Key});
      if (S.What == Shown::Picture) {
        EXPECT_EQ(WaitForFrame(P, B.Picture), "") << "back to the picture after " << S.Key;
        continue;
      }
      const std::vector<std::uint16_t>& Cells = S.What == Shown::Depth ? B.Depth : B.Light;
      const CodeRange Range = WrittenRange(Cells.data(), static_cast<int>(Cells.size()));
      // The grey picture as a frame of 64 greys, as the terminal draws it.
      KeptFrame Grey;
      if (S.What == Shown::Depth)
        DepthPicture(Cells.data(), Range, Grey.Pixels);
      else
        LightPicture(Cells.data(), kLightSize, Range, PixelAspect::Vga, Grey.Pixels);
      for (int g = 0; g < 256; ++g)
        Grey.Palette[g][0] = Grey.Palette[g][1] = Grey.Palette[g][2] =
            static_cast<std::uint8_t>(g >> 2);
      std::string Last;
      EXPECT_TRUE(WaitFor([&] { return (Last = ShowsFrameAt(P, Grey, WithStatus)).empty(); }))
          << S.Key << ": " << Last;
      const std::string Caption = ShownCaption(S.What, Range);
      const std::vector<std::string> Text = P.Text();
      const auto Row = static_cast<std::size_t>(WithStatus.Top + WithStatus.Rows);
      ASSERT_GT(Text.size(), Row);
      // The buffer's name and band first, then the view in words.
      // Where the line is cut, the help key comes first.
      std::string Shown = Trimmed(Text[Row]);
      if (Shown.starts_with("F1 help  ")) Shown.erase(0, 9);
      EXPECT_TRUE(Shown.starts_with(Caption + " - azimuth ")) << Text[Row];
    }
    P.Keys({"Escape"});
    ExpectTerminalGivenBack(P, Line, 0);
  }
}

TEST_F(TerminalInTmux, KeysArriveAsPcConsoleCodes) {
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const std::string Log = (P.Dir() / "keys").string();
  const std::string Line = Launch(P, kTrueColour + TERMINAL_PROBE_BIN + " " + Log);
  ASSERT_EQ(WaitForFrame(P, ProbeView(0)), "");
  P.Keys({"Left", "Right", "Up", "Down"});
  P.Keys({"PPage", "NPage", "Home", "End", "F5"});
  P.Keys({"Enter", "C-j", "a", "H", "+"});
  const std::vector<int> Want{0, 75, 0, 77, 0, 72, 0,  80, 0,  73, 0, 81,
                              0, 71, 0, 79, 0, 63, 13, 13, 97, 72, 43};
  // Each code is one step of the picture: once it shows the last step,
  // every code has been read.
  EXPECT_EQ(WaitForFrame(P, ProbeView(static_cast<int>(Want.size()))), "");
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
  std::vector<int> Got;
  for (const std::string& L : Lines(ReadFile(Log))) Got.push_back(std::atoi(L.c_str()));
  std::vector<int> WantAll = Want;
  WantAll.push_back(27);
  EXPECT_EQ(Got, WantAll);
}

TEST_F(TerminalInTmux, ResizeRedrawsAtOnceScaledToFit) {
  TmuxPane P(330, 110);
  ASSERT_TRUE(P.Started());
  const std::string Line =
      Launch(P, kTrueColour + TERMINAL_PROBE_BIN + " " + (P.Dir() / "keys").string());
  ASSERT_EQ(WaitForFrame(P, ProbeView(0)), "");
  P.Resize(100, 40);
  EXPECT_EQ(WaitForFrame(P, ProbeView(0)), "") << "at 100x40, no key";
  P.Keys({"a"});  // the next step, drawn as changed cells at the small size
  EXPECT_EQ(WaitForFrame(P, ProbeView(1)), "") << "at 100x40 after a key";
  P.Resize(57, 13);
  EXPECT_EQ(WaitForFrame(P, ProbeView(1)), "") << "at 57x13";
  P.Resize(330, 110);
  EXPECT_EQ(WaitForFrame(P, ProbeView(1)), "") << "back at 330x110";
  P.Keys({"Escape"});
  ExpectTerminalGivenBack(P, Line, 0);
}

}  // namespace
