#include "host/window/window_backend.h"

#include <SDL.h>
#include <sys/stat.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "host/buffers/shown.h"
#include "host/exit_signals.h"
#include "host/gif_writer.h"
#include "host/keyboard_interrupt.h"
#include "host/numbered_files.h"
#include "host/options.h"
#include "host/png_writer.h"
#include "host/quote.h"
#include "host/rgba.h"
#include "host/std_streams.h"
#include "host/view_words.h"
#include "host/window/key_map.h"
#include "host/window/layout.h"
#include "host/window/pointer_steps.h"
#include "host/window/sdl_library.h"
#include "host/window/title.h"
#include "host/window/window_manager.h"
#include "pc/keyboard_buffer.h"
#include "pc/keys.h"
#include "pc/vga.h"

namespace {

constexpr std::uint8_t kCtrlC = 3;
// How long the wait for a key sleeps before it looks for Ctrl-C, SIGTERM
// or SIGHUP: SDL's wait cannot be woken by a signal.
constexpr int kSignalLookMs = 100;
// How long the title names a file just written.
constexpr auto kNoticeTime = std::chrono::seconds(4);
// The keys and the pointer in a few words, for the title.
constexpr const char* kWindowHelp =
    "drag or arrows: turn, wheel: nearer/farther, Ctrl+wheel: focal length, Esc: quit";

bool HasEnv(const char* Name) {
  const char* Value = std::getenv(Name);
  return Value && *Value;
}

class WindowBackend final : public Backend {
 public:
  ~WindowBackend() override;
  bool Open(const Options& O, std::string& Error);
  void Show(const Frame& F) override;
  int NextKey() override;
  std::string Failure() const override { return Lost_; }

 private:
  bool MakeTextures();
  void Switch(Shown Asked);
  void Paint();
  void Draw();
  void Handle(const SDL_Event& E);
  void HandleKey(const SDL_KeyboardEvent& K);
  void HandlePointer(const SDL_Event& E);
  bool Push(const std::uint8_t* Codes, int Count);
  void FeedPointerSteps();
  int PictureWidth() const;
  void Close();
  void ToggleFullscreen();
  void ToggleOwnFullscreen();
  void SaveScreenshot();
  void ToggleRecording();
  void StopRecording();
  void Notice(std::string Text);
  void ShowTitle();

  PixelAspect Aspect_ = PixelAspect::Vga;
  int GifDelayMs_ = kGifDelayDefaultMs;
  bool VideoUp_ = false;
  const SdlLibrary* Sdl_ = nullptr;  // SDL, loaded by Open
  SDL_Window* Window_ = nullptr;
  SDL_Renderer* Renderer_ = nullptr;
  SDL_Texture* Source_ = nullptr;    // the frame, 320x200, through the palette
  SDL_Texture* Enlarged_ = nullptr;  // the frame enlarged by whole numbers
  int EnlargedW_ = 0, EnlargedH_ = 0;
  int MaxTextureW_ = 0, MaxTextureH_ = 0;
  bool HaveTargets_ = false;

  bool HaveFrame_ = false;
  std::uint8_t Pixels_[kScreenPixels] = {};
  std::uint8_t Palette_[256][3] = {};
  Shown Shown_ = Shown::Picture;
  BufferView Buffer_{};                       // the buffer shown, when one is
  std::uint32_t Colors_[kScreenPixels] = {};  // what is shown, in 32-bit colour

  GifWriter Recording_;  // open while F9 records
  WindowTitle Title_;
  std::string TitleShown_ = "shadowcube";

  // Keys typed ahead of the program, as many as the PC kept, so that a
  // held key does not run on for long after it is let go.
  KeyboardBuffer Pending_;
  std::string Lost_;
  PointerSteps Pointer_;
  bool Dragging_ = false;
  int PointerX_ = 0, PointerY_ = 0;  // where the drag's last motion ended
  // The modifiers as of the last event read: SDL's own state runs ahead of
  // the events still queued (a Ctrl let go after a wheel turn).
  std::uint16_t Mods_ = 0;
  // Fullscreen made by the window itself, where no window manager does
  // it; Windowed_ is where it was before.
  bool OwnFullscreen_ = false;
  SDL_Rect Windowed_{0, 0, 0, 0};
  bool DropText_ = false;
  bool Dirty_ = false;
  bool Closed_ = false;
};

WindowBackend::~WindowBackend() {
  // The program has ended: a recording is kept as it stands.
  if (Recording_.IsOpen()) StopRecording();
  if (!Sdl_) return;
  if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
  if (Source_) Sdl_->DestroyTexture(Source_);
  if (Renderer_) Sdl_->DestroyRenderer(Renderer_);
  if (Window_) Sdl_->DestroyWindow(Window_);
  if (VideoUp_) Sdl_->QuitSubSystem(SDL_INIT_VIDEO);
  Sdl_->Quit();
}

bool WindowBackend::Open(const Options& O, std::string& Error) {
  Aspect_ = O.Aspect;
  GifDelayMs_ = O.GifDelayMs;
  int Scale = O.Scale;
  if (!DesktopSessionPresent()) {
    Error =
        std::string("cannot open a window: no display (DISPLAY and WAYLAND_DISPLAY are not set)") +
        kHeadlessHint;
    return false;
  }
  Sdl_ = LoadSdlLibrary(Error);
  if (!Sdl_) {
    Error = "cannot open a window: " + Error + kHeadlessHint;
    return false;
  }
  // The program sits waiting for keys most of the time: let the screen
  // saver run, and leave the desktop's compositor alone.
  Sdl_->SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  Sdl_->SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  // Signals end the program as they do without a window (exit_signals.h),
  // not as a quit event that would read as Esc.
  Sdl_->SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Only the desktop's own drivers: SDL would otherwise go on to drivers
  // that show nothing or take over the console. SDL_VIDEODRIVER overrides.
  const bool X = HasEnv("DISPLAY"), Wayland = HasEnv("WAYLAND_DISPLAY");
  Sdl_->SetHint(SDL_HINT_VIDEODRIVER, X && Wayland ? "x11,wayland" : X ? "x11" : "wayland");
  if (Sdl_->InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (HasEnv("SDL_VIDEODRIVER"))
      Error = "cannot open a window: " + Quote(Sdl_->GetError(), Quoting::Bare);
    else if (X)
      Error = "cannot open a window: cannot connect to display " + Quote(std::getenv("DISPLAY"));
    else
      Error = "cannot open a window: cannot connect to Wayland display " +
              Quote(std::getenv("WAYLAND_DISPLAY"));
    Error += kHeadlessHint;
    return false;
  }
  VideoUp_ = true;
  const std::string Driver = Sdl_->GetCurrentVideoDriver() ? Sdl_->GetCurrentVideoDriver() : "";
  if (Driver == "offscreen" || Driver == "dummy") {
    Error =
        "cannot open a window: no display (SDL video driver " + Quote(Driver) + " shows nothing)";
    Error += kHeadlessHint;
    return false;
  }

  // On the desktop's usable area, whatever the scale asks.
  SDL_Rect Usable{0, 0, 0, 0};
  if (Sdl_->GetDisplayUsableBounds(0, &Usable) != 0) Usable = SDL_Rect{0, 0, 0, 0};
  const PictureRect First = FirstWindow(Scale, Aspect_, {Usable.x, Usable.y, Usable.w, Usable.h});
  const bool Placed = Usable.w > 0 && Usable.h > 0;
  Window_ = Sdl_->CreateWindow("shadowcube", Placed ? First.X : SDL_WINDOWPOS_CENTERED,
                               Placed ? First.Y : SDL_WINDOWPOS_CENTERED, First.W, First.H,
                               SDL_WINDOW_RESIZABLE);
  if (!Window_) {
    Error = "cannot open a window: " + Quote(Sdl_->GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  Sdl_->SetWindowMinimumSize(Window_, kScreenWidth / 4, kScreenHeight / 4);
  Title_.Set(TitlePart::Help, kWindowHelp);
  ShowTitle();
  Renderer_ = Sdl_->CreateRenderer(Window_, -1, SDL_RENDERER_TARGETTEXTURE);
  if (!Renderer_) Renderer_ = Sdl_->CreateRenderer(Window_, -1, 0);
  if (!Renderer_) {
    Error = "cannot draw in the window: " + Quote(Sdl_->GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  SDL_RendererInfo Info{};
  Sdl_->GetRendererInfo(Renderer_, &Info);
  MaxTextureW_ = Info.max_texture_width > 0 ? Info.max_texture_width : 16384;
  MaxTextureH_ = Info.max_texture_height > 0 ? Info.max_texture_height : 16384;
  HaveTargets_ = Sdl_->RenderTargetSupported(Renderer_) == SDL_TRUE;
  if (!MakeTextures()) {
    Error = "cannot draw in the window: " + Quote(Sdl_->GetError(), Quoting::Bare) + kHeadlessHint;
    return false;
  }
  Sdl_->StartTextInput();
  Dirty_ = true;
  return true;
}

bool WindowBackend::MakeTextures() {
  if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
  if (Source_) Sdl_->DestroyTexture(Source_);
  Enlarged_ = nullptr;
  EnlargedW_ = EnlargedH_ = 0;
  Source_ = Sdl_->CreateTexture(Renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                kScreenWidth, kScreenHeight);
  if (!Source_) return false;
  Sdl_->SetTextureScaleMode(Source_, SDL_ScaleModeNearest);
  if (HaveFrame_) Sdl_->UpdateTexture(Source_, nullptr, Colors_, kScreenWidth * 4);
  return true;
}

void WindowBackend::Show(const Frame& F) {
  std::memcpy(Pixels_, F.Pixels, sizeof Pixels_);
  std::memcpy(Palette_, F.Palette, sizeof Palette_);
  HaveFrame_ = true;
  Title_.Set(TitlePart::View, ViewInWords(ReadView()));
  Paint();
  Draw();
  std::string Error;
  if (Recording_.IsOpen() && !Recording_.Add(F, Error)) {
    std::fprintf(stderr, "shadowcube: %s\n", Error.c_str());
    Title_.Set(TitlePart::Recording, "");
    Notice("recording failed");
  }
}

// F2 and F3 while the program waits for a key: its buffers are those of the
// view on screen, so the buffer shown is that view's.
void WindowBackend::Switch(Shown Asked) {
  Shown_ = SwitchTo(Shown_, Asked);
  if (HaveFrame_) Paint();
  Dirty_ = true;
}

// Puts the picture, or the buffer asked for, into the source texture, and
// its name into the title.
void WindowBackend::Paint() {
  std::string Caption;
  if (Shown_ == Shown::Picture) {
    FrameToPixels(Frame{Pixels_, Palette_}, PixelLayout::Argb8888, Colors_);
  } else {
    MakeBufferView(Shown_, Aspect_, Buffer_);
    GreyToPixels(Buffer_.Grey, PixelLayout::Argb8888, Colors_);
    Caption = ShownCaption(Shown_, Buffer_.Range);
  }
  Sdl_->UpdateTexture(Source_, nullptr, Colors_, kScreenWidth * 4);
  Title_.Set(TitlePart::Shown, std::move(Caption));
  ShowTitle();
}

// Nearest-neighbour enlargement by whole numbers into Enlarged_, then one
// smooth scaling to the picture's place; where the two sizes agree the
// second copy is exact.
void WindowBackend::Draw() {
  Dirty_ = false;
  int OutW = 0, OutH = 0;
  Sdl_->GetRendererOutputSize(Renderer_, &OutW, &OutH);
  SDL_Texture* Picture = Source_;
  PictureRect Dest{0, 0, 0, 0};
  if (HaveFrame_ && OutW > 0 && OutH > 0) {
    Dest = FitPicture(OutW, OutH, Aspect_);
    int Kx = 1, Ky = 1;
    PrescaleFactors(Dest, MaxTextureW_, MaxTextureH_, Kx, Ky);
    if (HaveTargets_ && (Kx > 1 || Ky > 1)) {
      if (EnlargedW_ != kScreenWidth * Kx || EnlargedH_ != kScreenHeight * Ky) {
        if (Enlarged_) Sdl_->DestroyTexture(Enlarged_);
        Enlarged_ =
            Sdl_->CreateTexture(Renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                kScreenWidth * Kx, kScreenHeight * Ky);
        EnlargedW_ = Enlarged_ ? kScreenWidth * Kx : 0;
        EnlargedH_ = Enlarged_ ? kScreenHeight * Ky : 0;
      }
      Sdl_->SetTextureScaleMode(Source_, SDL_ScaleModeNearest);
      if (Enlarged_ && Sdl_->SetRenderTarget(Renderer_, Enlarged_) == 0) {
        Sdl_->RenderCopy(Renderer_, Source_, nullptr, nullptr);
        Sdl_->SetRenderTarget(Renderer_, nullptr);
        Picture = Enlarged_;
      }
    }
    int PictureW = 0, PictureH = 0;
    Sdl_->QueryTexture(Picture, nullptr, nullptr, &PictureW, &PictureH);
    const bool Exact = PictureW == Dest.W && PictureH == Dest.H;
    Sdl_->SetTextureScaleMode(Picture, Exact ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  }
  Sdl_->SetRenderDrawColor(Renderer_, 0, 0, 0, 255);
  Sdl_->RenderClear(Renderer_);
  if (Dest.W > 0 && Dest.H > 0) {
    const SDL_Rect To{Dest.X, Dest.Y, Dest.W, Dest.H};
    Sdl_->RenderCopy(Renderer_, Picture, nullptr, &To);
  }
  Sdl_->RenderPresent(Renderer_);
}

int WindowBackend::NextKey() {
  SDL_Event E;
  for (;;) {
    // What was typed meanwhile goes into the keyboard buffer; a Ctrl-C
    // among it, or a signal, ends the program ahead of the keys before it.
    while (Sdl_->PollEvent(&E)) Handle(E);
    if (PendingExitSignal() != 0) return kKeyEsc;
    if (Dirty_) Draw();
    if (Title_.Expire(WindowTitle::Clock::now())) ShowTitle();
    if (const int Code = Pending_.Take(); Code >= 0) {
      FeedPointerSteps();
      return Code;
    }
    if (Closed_) return kKeyEsc;
    // Sleeps until the desktop has something for us, or a signal came.
    Sdl_->ClearError();
    if (!Sdl_->WaitEventTimeout(&E, kSignalLookMs)) {
      if (*Sdl_->GetError() == '\0') continue;  // the time is up, nothing else
      Lost_ = "lost the window: " + Quote(Sdl_->GetError(), Quoting::Bare);
      Close();
      continue;
    }
    Handle(E);
  }
}

void WindowBackend::Handle(const SDL_Event& E) {
  switch (E.type) {
    case SDL_QUIT: Close(); break;
    case SDL_WINDOWEVENT:
      switch (E.window.event) {
        case SDL_WINDOWEVENT_CLOSE: Close(); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          Mods_ = static_cast<std::uint16_t>(Sdl_->GetModState());
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: Dirty_ = true; break;
        default: break;
      }
      break;
    case SDL_KEYDOWN: HandleKey(E.key); break;
    case SDL_KEYUP: Mods_ = E.key.keysym.mod; break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION:
    case SDL_MOUSEWHEEL: HandlePointer(E); break;
    case SDL_TEXTINPUT:
      if (DropText_) {
        DropText_ = false;
      } else if (!Closed_) {
        const auto Codes = TextToCodes(E.text.text);
        for (const std::uint8_t Code : Codes) Push(&Code, 1);
      }
      break;
    case SDL_RENDER_TARGETS_RESET: Dirty_ = true; break;
    case SDL_RENDER_DEVICE_RESET:
      MakeTextures();
      Dirty_ = true;
      break;
    default: break;
  }
}

void WindowBackend::HandleKey(const SDL_KeyboardEvent& K) {
  Mods_ = K.keysym.mod;
  const KeyAction A = MapKeyDown(K.keysym.scancode, K.keysym.sym, K.keysym.mod);
  DropText_ = A.DropText;
  switch (A.Role) {
    case KeyRole::Deliver:
      if (!Closed_ && A.Count > 0) Push(A.Codes, A.Count);
      break;
    case KeyRole::Text: break;
    case KeyRole::Fullscreen:
      if (!K.repeat) ToggleFullscreen();
      break;
    case KeyRole::Screenshot:
      if (!K.repeat) SaveScreenshot();
      break;
    case KeyRole::Record:
      if (!K.repeat) ToggleRecording();
      break;
    case KeyRole::ShowDepth:
      if (!K.repeat) Switch(Shown::Depth);
      break;
    case KeyRole::ShowLight:
      if (!K.repeat) Switch(Shown::Light);
      break;
  }
}

// A drag with the left button and the wheel, as view keys (pointer_steps.h).
void WindowBackend::HandlePointer(const SDL_Event& E) {
  if (Closed_) return;
  switch (E.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (E.button.button != SDL_BUTTON_LEFT) break;
      Dragging_ = true;
      PointerX_ = E.button.x;
      PointerY_ = E.button.y;
      Pointer_.EndDrag();
      break;
    case SDL_MOUSEBUTTONUP:
      if (E.button.button != SDL_BUTTON_LEFT) break;
      Dragging_ = false;
      Pointer_.EndDrag();
      break;
    case SDL_MOUSEMOTION:
      if (!Dragging_) break;
      Pointer_.Drag(E.motion.x - PointerX_, E.motion.y - PointerY_, PictureWidth());
      PointerX_ = E.motion.x;
      PointerY_ = E.motion.y;
      // Let go where the window could not see it.
      if ((E.motion.state & SDL_BUTTON_LMASK) == 0) {
        Dragging_ = false;
        Pointer_.EndDrag();
      }
      break;
    case SDL_MOUSEWHEEL: Pointer_.Wheel(E.wheel.preciseY, (Mods_ & KMOD_CTRL) != 0); break;
    default: break;
  }
  FeedPointerSteps();
}

// The picture's width in the window's own units, those of the pointer.
int WindowBackend::PictureWidth() const {
  int W = 0, H = 0;
  Sdl_->GetWindowSize(Window_, &W, &H);
  return FitPicture(W, H, Aspect_).W;
}

// Keys go in whole or not at all; false when the queue has no room.
bool WindowBackend::Push(const std::uint8_t* Codes, int Count) {
  // Ctrl-C is SIGINT, as in a terminal (or Esc where SIGINT is ignored).
  if (Count == 1 && Codes[0] == kCtrlC) {
    if (!RaiseKeyboardInterrupt()) Close();
    return true;
  }
  return Pending_.Push(Codes, Count);
}

// Pointer steps wait for room in the queue rather than being dropped.
void WindowBackend::FeedPointerSteps() { Pointer_.PassTo(Pending_); }

// Closing the window reads as Esc, so that the program ends in its own
// order; keys typed and not yet read are dropped.
void WindowBackend::Close() {
  if (Closed_) return;
  Closed_ = true;
  Pending_.Clear();
  Pending_.Push(kKeyEsc);
  Pointer_.Clear();
}

void WindowBackend::ToggleFullscreen() {
  // Asked of the window each time: the desktop may have changed it.
  const bool Fullscreen = (Sdl_->GetWindowFlags(Window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  if (OwnFullscreen_ || (!Fullscreen && !ManagerDoesFullscreen(*Sdl_, Window_))) {
    ToggleOwnFullscreen();
    return;
  }
  if (Sdl_->SetWindowFullscreen(Window_, Fullscreen ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) != 0)
    std::fprintf(stderr, "shadowcube: cannot switch fullscreen: %s\n",
                 Quote(Sdl_->GetError(), Quoting::Bare).c_str());
  Dirty_ = true;
}

// Without a window manager the window is simply moved over the whole
// screen, and back.
void WindowBackend::ToggleOwnFullscreen() {
  Dirty_ = true;
  if (OwnFullscreen_) {
    OwnFullscreen_ = false;
    Sdl_->SetWindowSize(Window_, Windowed_.w, Windowed_.h);
    Sdl_->SetWindowPosition(Window_, Windowed_.x, Windowed_.y);
    return;
  }
  SDL_Rect Screen{0, 0, 0, 0};
  const int Display = Sdl_->GetWindowDisplayIndex(Window_);
  if (Display < 0 || Sdl_->GetDisplayBounds(Display, &Screen) != 0) {
    std::fprintf(stderr, "shadowcube: cannot switch fullscreen: %s\n",
                 Quote(Sdl_->GetError(), Quoting::Bare).c_str());
    return;
  }
  Sdl_->GetWindowPosition(Window_, &Windowed_.x, &Windowed_.y);
  Sdl_->GetWindowSize(Window_, &Windowed_.w, &Windowed_.h);
  Sdl_->SetWindowPosition(Window_, Screen.x, Screen.y);
  Sdl_->SetWindowSize(Window_, Screen.w, Screen.h);
  Sdl_->RaiseWindow(Window_);
  OwnFullscreen_ = true;
}

// The path of a file just written, on standard output: absolute, so that
// it can be found whatever folder the reader is in. A failed write is said
// on standard error and ends the program with status 1 later; the window
// goes on.
void PrintPath(const char* Before, const std::string& Name) {
  std::error_code ec;
  const auto Path = std::filesystem::absolute(Name, ec);
  PrintToStandardOutput(Before + (ec ? Name : Path.lexically_normal().string()) + "\n");
}

void WindowBackend::SaveScreenshot() {
  if (!HaveFrame_) return;
  const std::string Name = FirstFreeName(".", kScreenshotFiles);
  if (Name.empty()) {
    std::fprintf(
        stderr,
        "shadowcube: no free screenshot name: shadowcube-0000.png to -9999.png all exist\n");
    Notice("no free screenshot name");
    return;
  }
  std::string Error;
  if (!WriteFramePng(Name, Frame{Pixels_, Palette_}, Error)) {
    std::fprintf(stderr, "shadowcube: %s\n", Error.c_str());
    Notice("cannot write " + Name);
    return;
  }
  PrintPath("", Name);
  Notice("wrote " + Name);
}

// The view on screen now is the recording's first.
void WindowBackend::ToggleRecording() {
  if (Recording_.IsOpen()) return StopRecording();
  if (!HaveFrame_) return;
  const std::string Name = FirstFreeName(".", kRecordingFiles);
  std::string Error;
  if (Name.empty()) {
    Error = "no free recording name: shadowcube-0000.gif to -9999.gif all exist";
  } else if (Recording_.Open(Name, GifDelayMs_, Error, LinkRule::Never) &&
             Recording_.Add(Frame{Pixels_, Palette_}, Error)) {
    PrintPath("recording ", Name);
    Title_.Set(TitlePart::Recording, "recording " + Name);
    Title_.Set(TitlePart::Notice, "");
    ShowTitle();
    return;
  }
  std::fprintf(stderr, "shadowcube: %s\n", Error.c_str());
  Notice("cannot record");
}

void WindowBackend::StopRecording() {
  const std::string Name = Recording_.Path();
  std::string Error;
  Title_.Set(TitlePart::Recording, "");
  if (!Recording_.Finish(Error)) {
    std::fprintf(stderr, "shadowcube: %s\n", Error.c_str());
    Notice("cannot write " + Name);
    return;
  }
  PrintPath("", Name);
  Notice("wrote " + Name);
}

void WindowBackend::Notice(std::string Text) {
  Title_.SetUntil(TitlePart::Notice, std::move(Text), WindowTitle::Clock::now() + kNoticeTime);
  ShowTitle();
}

// On X11 SDL passes the title through Xlib's UTF-8 conversion, which fails
// in the C locale the program runs in: the title's properties would then
// hold the UTF-8 bytes as Latin-1 text, and no UTF-8 name. The character
// locale is C.UTF-8 for the moment of the call.
void WindowBackend::ShowTitle() {
  std::string Text = Title_.Text();
  if (Text == TitleShown_ || !Window_) return;
  const char* Was = std::setlocale(LC_CTYPE, nullptr);
  const std::string Saved = Was ? Was : "C";
  const bool Switched = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
  Sdl_->SetWindowTitle(Window_, Text.c_str());
  if (Switched) std::setlocale(LC_CTYPE, Saved.c_str());
  TitleShown_ = std::move(Text);
}

}  // namespace

bool DesktopSessionPresent() {
  return HasEnv("DISPLAY") || HasEnv("WAYLAND_DISPLAY") || HasEnv("SDL_VIDEODRIVER");
}

bool WindowLibraryLoads() {
  std::string Error;
  return LoadSdlLibrary(Error) != nullptr;
}

std::unique_ptr<Backend> OpenWindowBackend(const Options& O, std::string& Error) {
  auto B = std::make_unique<WindowBackend>();
  if (!B->Open(O, Error)) return nullptr;
  return B;
}
