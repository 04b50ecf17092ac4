#include "host/window/window_backend.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "app/inspect.h"
#include "host/process/exit_signals.h"
#include "host/process/std_streams.h"
#include "host/show/history_words.h"
#include "host/show/key_help.h"
#include "host/show/rgba.h"
#include "host/show/shown.h"
#include "host/show/view_words.h"
#include "host/text/quote.h"
#include "host/window/display_connection.h"
#include "host/window/fullscreen.h"
#include "host/window/help_card.h"
#include "host/window/layout.h"
#include "host/window/presenter.h"
#include "host/window/sdl_window.h"
#include "host/window/title_bar.h"
#include "host/window/window_input.h"
#include "pc/console.h"
#include "pc/keys.h"

namespace {

// How long the wait for a key sleeps before it looks for Ctrl-C, SIGTERM
// or SIGHUP: SDL's wait cannot be woken by a signal.
constexpr int kSignalLookMs = 100;
// How long the title names a file just written.
constexpr auto kNoticeTime = std::chrono::seconds(4);
// Where the keys are, for the title.
constexpr const char* kWindowHelp = "F1 help";

class WindowBackend final : public Backend {
 public:
  bool Open(const BackendSettings& S, std::string& Error);
  void Show(const Frame& F) override;
  int NextKey() override;
  std::string Failure() const override { return Lost_; }
  void Tell(const FileNews& N) override;

 private:
  void Handle(const SDL_Event& E);
  void Switch(Shown Asked);
  void ToggleHelp();
  void ToggleInspecting();
  void Mark(int WindowX, int WindowY);
  void Step(int By);
  void SayInspected();
  void DrawCross();
  void Paint();
  void Draw();
  void ShowTitle() {
    if (!DisplayConnectionLost()) Title_.Show(Window_.Sdl(), Window_.Window());
  }
  bool LostDisplay();

  PixelAspect Aspect_ = PixelAspect::Vga;
  bool HelpShown_ = false;
  int LastCode_ = -1;  // the code handed out last: after a 0, a scan code
  SdlWindow Window_;   // first in, last out: the others use it
  Presenter Picture_;
  WindowInput Input_;
  Fullscreen Fullscreen_;
  TitleBar Title_;

  bool HaveFrame_ = false;
  // The frame on screen, its picture copied; its buffers are read only
  // while the program waits for a key.
  std::uint8_t Pixels_[kScreenPixels] = {};
  std::uint8_t Palette_[256][3] = {};
  Frame Frame_{Pixels_, Palette_};
  Shown Shown_ = Shown::Picture;
  BufferView Buffer_{};  // the buffer shown, when one is
  std::string Lost_;
  bool Dirty_ = false;
  // The inspector (F4): the marked pixel, the steps of the view on screen
  // and the one shown (Steps_.Count - 1: the view itself).
  bool Inspecting_ = false;
  int MarkedX_ = -1, MarkedY_ = -1;
  FrameSteps Steps_;
  int Step_ = 0;
};

// Statics: a history holds every visit in full, a step a screen.
PixelHistory History;
std::uint8_t StepPixels[kScreenPixels];

bool WindowBackend::Open(const BackendSettings& S, std::string& Error) {
  Aspect_ = S.Aspect;
  if (!DesktopSessionPresent()) {
    Error =
        std::string("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)") +
        kHeadlessHint;
    return false;
  }
  if (!Window_.Open(S.Scale, Aspect_, Error)) return false;
  const SdlLibrary& Sdl = Window_.Sdl();
  Title_.Parts().Set(TitlePart::Help, kWindowHelp);
  ShowTitle();
  if (!Window_.MakeRenderer(Error)) return false;
  if (!Picture_.Open(Sdl, Window_.Renderer())) {
    Error = "cannot draw in the window: " + Quote(Sdl.GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  Input_.Open(Sdl, Window_.Window(), Aspect_);
  Sdl.StartTextInput();
  WatchDisplayConnection(Sdl, Window_.Window());
  Dirty_ = true;
  return true;
}

void WindowBackend::Show(const Frame& F) {
  std::memcpy(Pixels_, F.Pixels, sizeof Pixels_);
  std::memcpy(Palette_, F.Palette, sizeof Palette_);
  Frame_ = F;
  Frame_.Pixels = Pixels_;
  Frame_.Palette = Palette_;
  HaveFrame_ = true;
  if (LostDisplay()) return;
  Title_.Parts().Set(TitlePart::View, ViewInWords(F.View));
  // A new view: its steps, shown from the last, and the mark's story in it.
  if (Inspecting_) {
    InspectSteps(Steps_);
    Step_ = Steps_.Count - 1;
    if (MarkedX_ >= 0) InspectPixel(MarkedX_, MarkedY_, History);
    SayInspected();
  }
  Paint();
  Draw();
}

// The connection to the X server broke: the window is lost, as when SDL
// says so, and nothing more is drawn.
bool WindowBackend::LostDisplay() {
  if (!DisplayConnectionLost()) return false;
  if (Lost_.empty()) {
    Lost_ = "lost the window: the connection to the display broke";
    Input_.Close();
  }
  return true;
}

// The files F12 and F9 asked for are the keeper's (pc/console.h): the title
// says what it tells of them.
void WindowBackend::Tell(const FileNews& N) {
  WindowTitle& T = Title_.Parts();
  T.Set(TitlePart::Recording, N.Recording);
  if (N.Notice.empty())
    T.Set(TitlePart::Notice, "");
  else
    T.SetUntil(TitlePart::Notice, N.Notice, WindowTitle::Clock::now() + kNoticeTime);
  ShowTitle();
}

// F2 and F3 while the program waits for a key: its buffers are those of the
// view on screen, so the buffer shown is that view's.
void WindowBackend::Switch(Shown Asked) {
  Shown_ = SwitchTo(Shown_, Asked);
  if (HaveFrame_) Paint();
  Dirty_ = true;
}

void WindowBackend::ToggleHelp() {
  HelpShown_ = !HelpShown_;
  if (HaveFrame_) Paint();
  Dirty_ = true;
}

// F4 while the program waits for a key, as F2 and F3.
void WindowBackend::ToggleInspecting() {
  Inspecting_ = !Inspecting_;
  Input_.SetInspecting(Inspecting_);
  if (Inspecting_ && HaveFrame_) {
    InspectSteps(Steps_);
    Step_ = Steps_.Count - 1;
  }
  SayInspected();
  if (HaveFrame_) Paint();
  Dirty_ = true;
}

// A click on the picture: its pixel's short story in the title, the whole
// history on standard output.
void WindowBackend::Mark(int WindowX, int WindowY) {
  int W = 0, H = 0;
  Window_.Sdl().GetWindowSize(Window_.Window(), &W, &H);
  const PictureRect R = FitPicture(W, H, Aspect_);
  if (!HaveFrame_ || R.W <= 0 || R.H <= 0 || WindowX < R.X || WindowY < R.Y ||
      WindowX >= R.X + R.W || WindowY >= R.Y + R.H)
    return;
  MarkedX_ = (WindowX - R.X) * kScreenWidth / R.W;
  MarkedY_ = (WindowY - R.Y) * kScreenHeight / R.H;
  if (!InspectPixel(MarkedX_, MarkedY_, History)) return;
  PrintToStandardOutput(HistoryText(History, Frame_.Palette));
  SayInspected();
  Paint();
  Dirty_ = true;
}

void WindowBackend::Step(int By) {
  if (!HaveFrame_ || Steps_.Count == 0) return;
  Step_ += By;
  if (Step_ < 0) Step_ = 0;
  if (Step_ > Steps_.Count - 1) Step_ = Steps_.Count - 1;
  SayInspected();
  Paint();
  Dirty_ = true;
}

void WindowBackend::SayInspected() {
  std::string Words;
  if (Inspecting_) {
    Words = MarkedX_ >= 0 ? HistoryShort(History) : "inspecting: click a pixel";
    if (Steps_.Count > 0 && Step_ < Steps_.Count - 1) Words += " - " + StepWords(Steps_, Step_);
    Words += " - [ ] step, F4 back";
  }
  Title_.Parts().Set(TitlePart::Inspect, std::move(Words));
  ShowTitle();
}

// The cross over the marked pixel, which stays to be seen.
void WindowBackend::DrawCross() {
  if (!Inspecting_ || MarkedX_ < 0) return;
  std::uint32_t* P = Picture_.Pixels();
  for (int d = 2; d <= 5; ++d) {
    for (const auto& [X, Y] :
         {std::pair{MarkedX_ - d, MarkedY_}, std::pair{MarkedX_ + d, MarkedY_},
          std::pair{MarkedX_, MarkedY_ - d}, std::pair{MarkedX_, MarkedY_ + d}})
      if (X >= 0 && X < kScreenWidth && Y >= 0 && Y < kScreenHeight)
        P[Y * kScreenWidth + X] = 0xFFFF00FFu;
  }
}

// Puts the picture, or the buffer asked for, into the picture's texture,
// and its name into the title.
void WindowBackend::Paint() {
  std::string Caption;
  if (Inspecting_ && Step_ < Steps_.Count - 1) {
    StepPicture(Step_, StepPixels);
    FrameToPixels(Frame{StepPixels, Frame_.Palette}, PixelLayout::Argb8888, Picture_.Pixels());
  } else if (Shown_ == Shown::Picture) {
    FrameToPixels(Frame_, PixelLayout::Argb8888, Picture_.Pixels());
  } else {
    MakeBufferView(Shown_, Frame_, Aspect_, Buffer_);
    GreyToPixels(Buffer_.Grey, PixelLayout::Argb8888, Picture_.Pixels());
    Caption = ShownCaption(Shown_, Buffer_.Range);
  }
  DrawCross();
  if (HelpShown_) DrawHelpCard(KeyHelp(HelpFor::Window), Picture_.Pixels());
  Picture_.Update();
  Title_.Parts().Set(TitlePart::Shown, std::move(Caption));
  ShowTitle();
}

void WindowBackend::Draw() {
  Dirty_ = false;
  if (Window_.BringWithinLargest()) return;
  Picture_.Present(Aspect_);
}

int WindowBackend::NextKey() {
  const SdlLibrary& Sdl = Window_.Sdl();
  SDL_Event E;
  for (;;) {
    // What was typed meanwhile goes into the keyboard buffer; a Ctrl-C
    // among it, or a signal, ends the program ahead of the keys before it.
    while (!LostDisplay() && Sdl.PollEvent(&E)) Handle(E);
    if (PendingExitSignal() != 0) return kKeyEsc;
    if (LostDisplay()) return kKeyEsc;
    if (Dirty_) Draw();
    if (Title_.Parts().Expire(WindowTitle::Clock::now())) ShowTitle();
    if (const int Code = Input_.Take(); Code >= 0) {
      const bool Scan = LastCode_ == kExtendedKey;
      LastCode_ = Scan ? -1 : Code;
      // Esc closes the help first, as it closes what is shown over a page.
      if (Code != kKeyEsc || Scan || !HelpShown_ || Input_.Closed()) return Code;
      ToggleHelp();
      continue;
    }
    if (Input_.Closed()) return kKeyEsc;
    // Sleeps until the desktop has something for us, or a signal came.
    Sdl.ClearError();
    if (!Sdl.WaitEventTimeout(&E, kSignalLookMs)) {
      if (*Sdl.GetError() == '\0') continue;  // the time is up, nothing else
      Lost_ = "lost the window: " + Quote(Sdl.GetError(), Quoting::Bare);
      Input_.Close();
      continue;
    }
    Handle(E);
  }
}

void WindowBackend::Handle(const SDL_Event& E) {
  switch (Input_.Handle(E)) {
    case WindowAction::None: break;
    case WindowAction::Redraw: Dirty_ = true; break;
    case WindowAction::RemakeTextures:
      Picture_.Remake();
      Dirty_ = true;
      break;
    case WindowAction::Fullscreen:
      Fullscreen_.Toggle(Window_.Sdl(), Window_.Window());
      Dirty_ = true;
      break;
    case WindowAction::Screenshot: RequestFile(FileRequest::Screenshot); break;
    case WindowAction::Record: RequestFile(FileRequest::Recording); break;
    case WindowAction::ShowDepth: Switch(Shown::Depth); break;
    case WindowAction::ShowLight: Switch(Shown::Light); break;
    case WindowAction::Help: ToggleHelp(); break;
    case WindowAction::Inspect: ToggleInspecting(); break;
    case WindowAction::Mark: Mark(Input_.MarkX(), Input_.MarkY()); break;
    case WindowAction::StepBack: Step(-1); break;
    case WindowAction::StepOn: Step(1); break;
  }
}

}  // namespace

bool DesktopSessionPresent() {
  for (const char* Name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
    if (const char* Value = std::getenv(Name); Value && *Value) return true;
  return false;
}

bool WindowLibraryLoads() {
  std::string Error;
  return LoadSdlLibrary(Error) != nullptr;
}

std::unique_ptr<Backend> OpenWindowBackend(const BackendSettings& S, std::string& Error) {
  auto B = std::make_unique<WindowBackend>();
  if (!B->Open(S, Error)) return nullptr;
  return B;
}
