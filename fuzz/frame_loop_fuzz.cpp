// The whole frame loop driven by an arbitrary stream of key codes, one code
// per turn, on the headless back end: after the stream (or at its first Esc)
// the program reads Esc and ends.
//
// A view is a function of the view's numbers alone, which only the keys
// change (ApplyKey), so the codes before the last kDrawnTurns are applied
// at the first key without their views being drawn: every view an input
// reaches is still the last view of a shorter one, and each input costs a
// few views rather than hundreds. At every view drawn the view's polygon
// lists must be sound; at the last and at one in kSampleEvery of the others
// (which ones the input decides), nothing may have landed outside the image
// window, and the frame and the depth buffer must be byte for byte what the
// plain path draws (drawn again under the sanitizers, it costs several
// views). At the end the window must be blank.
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

// A few hundred codes at most: a longer stream is cut here.
constexpr std::size_t kMaxCodes = 300;
// The views of the last this many codes are drawn.
constexpr std::size_t kDrawnTurns = 4;
// Of the views before the last, one in this many is checked in full.
constexpr int kSampleEvery = 8;

reference_check::PlainRedraw Reference;

struct Stream {
  const std::uint8_t* Data;
  std::size_t Size;
  std::size_t Unseen;  // the codes applied at the first key, their views not drawn
  std::size_t Pos;
  int Views;
  int Sampled;  // the view number, modulo kSampleEvery, of those checked in full
  reference_check::ViewParams Start;
};

// The first code read is the first one drawn; the unseen ones go in ahead
// of it once the first view is checked.
int NextCode(void* Context) {
  auto& S = *static_cast<Stream*>(Context);
  if (S.Pos < S.Unseen) S.Pos = S.Unseen;
  return S.Pos < S.Size ? S.Data[S.Pos++] : -1;
}

void CheckInFull(const Stream& S, int Key) {
  RequireSound(invariants::DepthClipFault(ICSmin, ICSmax, 19));
  // The last view reads Esc.
  if (Key != kKeyEsc && S.Views % kSampleEvery != S.Sampled) return;
  RequireSound(invariants::OutsideWindowFault());
  // The view follows the codes before it: none for the first, then the
  // unseen ones and one drawn code per view.
  const std::size_t Before = S.Views == 1 ? 0 : S.Unseen + static_cast<std::size_t>(S.Views - 1);
  if (!Reference.Matches())
    RequireSound(reference_check::MismatchMessage("frame_loop input", S.Views, Reference, S.Data,
                                                  Before, S.Start,
                                                  "frame_loop-view" + std::to_string(S.Views)));
}

// The view on screen, with the key read for it; the plain path draws from
// the numbers as they are, so those change only after the checks.
bool CheckView(const Frame&, int Key, void* Context) {
  auto& S = *static_cast<Stream*>(Context);
  if (++S.Views == 1) S.Start = reference_check::ViewParams::Now();
  CheckInFull(S, Key);
  // As their turns would leave the numbers (the window is blanked after
  // every key, whichever), ahead of the key just read.
  if (S.Views == 1)
    for (std::size_t i = 0; i < S.Unseen; ++i) ApplyKey(S.Data[i]);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  // Up to the first Esc, which ends the program.
  std::size_t Codes = 0;
  while (Codes < Size && Codes < kMaxCodes && Data[Codes] != kKeyEsc) ++Codes;
  const std::size_t Turns = Codes < Size ? Codes + 1 : Codes;  // the Esc is read too
  // Which views are checked in full: from the input, so that inputs that
  // differ in a byte check different ones.
  unsigned Sampled = 0;
  for (std::size_t i = 0; i < Codes; ++i) Sampled = Sampled * 31 + Data[i];
  Stream S{Data, Turns, Codes > kDrawnTurns ? Codes - kDrawnTurns : 0,
           0,    0,     static_cast<int>(Sampled % kSampleEvery),
           {}};
  HeadlessBackend Headless;
  ResetAllState();
  SetConsoleBackend(&Headless);
  SetKeySource(NextCode, &S);
  SetFrameObserver(CheckView, &S);
  RunProgram();
  ResetConsole();

  // One view drawn per code after the unseen ones, and one more that reads
  // the Esc (from the stream, or from the back end once it is used up).
  Require(S.Views == static_cast<int>(Codes - S.Unseen) + 1,
          "one view per key code drawn, ending at the first Esc");
  Require(VideoMode == kModeText, "text mode after the program ends");
  RequireSound(invariants::OutsideWindowFault());
  for (int Y = ICYmin; Y <= ICYmax; ++Y)
    for (int X = ICXmin; X <= ICXmax; ++X)
      Require(FrameBuffer[Y * kScreenWidth + X] == 0, "the window blanked after the last key");
  return 0;
}
