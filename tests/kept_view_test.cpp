// A view whose parameters are those of the view before it is shown from
// that view instead of drawn: the frame and the depth buffer that getch
// hands the back end and the recorder are byte for byte what a drawing
// gives, on every path, and the window is blanked after every key as it
// was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "app/kept_view.h"
#include "fastpath/render_path.h"
#include "host/headless/headless_backend.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "render_path_fixture.h"
#include "scene/state.h"
#include "support.h"

namespace {

// Every code that changes nothing (the 0 of an arrow key, a letter outside
// the key table, "-" at the least focal length, Up at the least distance)
// between codes that change the view, and runs of them.
const std::vector<int> kCodes = {
    0,   kScanLeft, 0, kScanLeft, 'x', 'x',        kKeyPlus,  0, 0,           kScanUp, kKeyEnter,
    200, 0,         0, 0,         0,   kScanRight, kKeyMinus, 0, kScanPageUp, 'q',     kScanDown};

struct Shown {
  std::vector<std::uint8_t> Pixels;
  std::vector<std::uint16_t> Depth;
  ViewParams Params;
};

struct Views {
  std::size_t Next = 0;
  std::vector<Shown> Seen;
};

int NextCode(void* Context) {
  auto& R = *static_cast<Views*>(Context);
  return R.Next < kCodes.size() ? kCodes[R.Next++] : -1;
}

// The frame as getch hands it to the back end and the recorder.
bool Record(const Frame& F, int, void* Context) {
  auto& R = *static_cast<Views*>(Context);
  R.Seen.push_back({{F.Pixels, F.Pixels + kScreenPixels},
                    {F.Depth, F.Depth + kScreenPixels},
                    ViewParams::Now()});
  return true;
}

class KeptView : public OnRenderPath {};

TEST_P(KeptView, ARepeatedViewIsNotDrawnAndIsTheDrawnViewByteForByte) {
  Views R;
  HeadlessBackend Headless;
  SetConsoleBackend(&Headless);
  SetKeySource(NextCode, &R);
  SetFrameObserver(Record, &R);
  const long Before = ViewsDrawn();
  RunProgram();
  const long Drawn = ViewsDrawn() - Before;
  ResetConsole();

  // One view per code and one that read Esc; drawn are the first and each
  // whose parameters differ from the view before it.
  ASSERT_EQ(R.Seen.size(), kCodes.size() + 1);
  long Changed = 1;
  for (std::size_t v = 1; v < R.Seen.size(); ++v)
    Changed += !(R.Seen[v].Params == R.Seen[v - 1].Params);
  EXPECT_EQ(Drawn, Changed);
  EXPECT_LT(Changed, static_cast<long>(R.Seen.size()) / 2);

  // Each view as the plain path draws it from its parameters, after a blank.
  SetRenderPath(RenderPath::Plain);
  StartUp();
  for (std::size_t v = 0; v < R.Seen.size(); ++v) {
    const ViewParams& P = R.Seen[v].Params;
    Ro = P.Ro, Tetta = P.Tetta, Phi = P.Phi, Fokus = P.Fokus;
    BlankWindow();
    DrawView();
    EXPECT_EQ(std::memcmp(R.Seen[v].Pixels.data(), FrameBuffer, kScreenPixels), 0) << "view " << v;
    EXPECT_EQ(std::memcmp(R.Seen[v].Depth.data(), ZBuffer, sizeof ZBuffer), 0) << "view " << v;
  }
}

// The blank comes after every key, a kept view's too, and the view put back
// is the one shown before it.
TEST_P(KeptView, TheWindowIsBlankedAfterEveryKey) {
  StartUp();
  const long Before = ViewsDrawn();
  std::vector<std::uint8_t> OnScreen[2];
  int Turns = 0;
  for (const int Ch : {0, kScanLeft}) {
    Turn([&] {
      OnScreen[Turns++].assign(FrameBuffer, FrameBuffer + kScreenPixels);
      return Ch;
    });
    EXPECT_TRUE(WindowBlank()) << "after code " << Ch;
    EXPECT_EQ(FrameBuffer[(ICYmin - 1) * kScreenWidth + ICXmin], kFrameColor);
  }
  EXPECT_EQ(OnScreen[0], OnScreen[1]);
  EXPECT_EQ(ViewsDrawn(), Before + 1);
}

INSTANTIATE_TEST_SUITE_P(AllPaths, KeptView, testing::ValuesIn(kRenderPaths), PathName);

// Whatever else changes what a view is drawn from, or draws in between,
// makes the next view a drawing.
TEST(KeptViewIsForgotten, WhenAnythingButTheKeysMayHaveChangedTheView) {
  const struct {
    const char* What;
    void (*Between)();
  } Cases[] = {
      {"the light switched off", [] { Light = 0; }},
      {"another view drawn",
       [] {
         Fokus = Fokus + 10;
         DrawView();
         Fokus = Fokus - 10;
         BlankWindow();
       }},
      {"the program started again", [] { StartUp(); }},
      {"every global put back",
       [] {
         ResetAllState();
         StartUp();
       }},
  };
  for (const auto& C : Cases) {
    ResetAllState();
    StartUp();
    Turn(0);  // kept
    C.Between();
    const ViewParams P = ViewParams::Now();
    const long Before = ViewsDrawn();
    std::vector<std::uint8_t> OnScreen;
    Turn([&] {
      OnScreen.assign(FrameBuffer, FrameBuffer + kScreenPixels);
      return kKeyEsc;
    });
    EXPECT_EQ(ViewsDrawn(), Before + 1) << C.What;
    // The same view drawn afresh.
    Ro = P.Ro, Tetta = P.Tetta, Phi = P.Phi, Fokus = P.Fokus;
    BlankWindow();
    DrawView();
    EXPECT_EQ(std::memcmp(OnScreen.data(), FrameBuffer, kScreenPixels), 0) << C.What;
  }
  ResetAllState();
}

}  // namespace
