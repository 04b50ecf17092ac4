// The whole frame loop driven by an arbitrary stream of key codes, one code
// per turn, on the headless back end: after the stream (or at its first Esc)
// the program reads Esc and ends. At every view nothing may have landed
// outside the image window, the view's polygon lists must be sound, and the
// frame and the depth buffer must be byte for byte what the plain path
// draws.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/program.h"
#include "app/reset.h"
#include "check/invariants.h"
#include "check/reference_check.h"
#include "fuzz/fuzz_check.h"
#include "host/headless/headless_backend.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/screen_size.h"
#include "pc/vga.h"

namespace {

// A few hundred turns at most: a longer stream is cut here.
constexpr std::size_t kMaxTurns = 300;

reference_check::PlainRedraw Reference;

struct Stream {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Pos;
  int Views;
  reference_check::ViewParams Start;
};

int NextCode(void* Context) {
  auto& S = *static_cast<Stream*>(Context);
  return S.Pos < S.Size ? S.Data[S.Pos++] : -1;
}

bool CheckView(const Frame&, int, void* Context) {
  auto& S = *static_cast<Stream*>(Context);
  if (++S.Views == 1) S.Start = reference_check::ViewParams::Now();
  RequireSound(invariants::OutsideWindowFault());
  RequireSound(invariants::DepthClipFault(ICSmin, ICSmax, 19));
  // Each view follows one code of the stream per view before it.
  if (!Reference.Matches())
    RequireSound(reference_check::MismatchMessage("frame_loop input", S.Views, Reference, S.Data,
                                                  static_cast<std::size_t>(S.Views - 1), S.Start,
                                                  "frame_loop-view" + std::to_string(S.Views)));
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Stream S{Data, Size < kMaxTurns ? Size : kMaxTurns, 0, 0, {}};
  HeadlessBackend Headless;
  ResetAllState();
  SetConsoleBackend(&Headless);
  SetKeySource(NextCode, &S);
  SetFrameObserver(CheckView, &S);
  RunProgram();
  ResetConsole();

  // One view per code before the first Esc, and one more that reads the Esc
  // (from the stream, or from the back end once the stream is used up).
  std::size_t Codes = 0;
  while (Codes < S.Size && Data[Codes] != kKeyEsc) ++Codes;
  Require(S.Views == static_cast<int>(Codes) + 1, "one view per key code, ending at the first Esc");
  Require(VideoMode == kModeText, "text mode after the program ends");
  RequireSound(invariants::OutsideWindowFault());
  for (int Y = ICYmin; Y <= ICYmax; ++Y)
    for (int X = ICXmin; X <= ICXmax; ++X)
      Require(FrameBuffer[Y * kScreenWidth + X] == 0, "the window blanked after the last key");
  return 0;
}
