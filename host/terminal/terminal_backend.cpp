#include "host/terminal/terminal_backend.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "app/inspect.h"
#include "host/process/exit_signals.h"
#include "host/process/std_streams.h"
#include "host/show/history_words.h"
#include "host/show/key_help.h"
#include "host/show/shown.h"
#include "host/show/view_words.h"
#include "host/terminal/cell_painter.h"
#include "host/terminal/inks.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/sixel_picture.h"
#include "host/terminal/status_line.h"
#include "host/terminal/terminal_replies.h"
#include "host/terminal/terminal_settings.h"
#include "host/terminal/tty.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/screen_size.h"

namespace {

// How long the next byte of a sequence may take before an Esc counts as the
// Esc key. Terminals send a key's sequence in one piece, so this only has
// to cover a slow link.
constexpr int kSequenceWaitMs = 100;

// How long the terminal may take to answer at the start. Every terminal
// answers the device attributes at once, so this is only paid in full over
// a link that does not pass the answer back.
constexpr int kAnswerWaitMs = 500;
// An answer that comes later still (a slow link) is taken for what it is
// rather than as keys: for a while after the question, while its answer
// is owed, an Esc waits this long for the rest of a sequence.
constexpr int kLateAnswerWaitMs = 1000;
constexpr auto kAnswerOwedFor = std::chrono::seconds(5);

// What is read of the keys typed during one view, at most: beyond the
// keyboard buffer it is dropped anyway, so this only bounds the time.
constexpr int kMostReads = 64;

// The keys in a few words, for the line under the picture.
constexpr const char* kTerminalHelp =
    "F1 help, arrows and PgUp/PgDn turn, + - zoom, F12 save, F9 record, Esc quits";
constexpr const char* kInspectHelp = "click a pixel; F4 ends inspecting";
// xterm's mouse reports of button presses, in its SGR form, and off again
// (tty.cpp turns them off on every way out too).
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";

// How long the line names a file just written.
constexpr auto kNoticeTime = std::chrono::seconds(4);

// Statics: a history holds every visit in full.
PixelHistory History;

// The buffers' grey pictures as frames: grey level g is palette entry g,
// held as 6-bit registers are, in 64 steps.
struct GreyRegisters {
  std::uint8_t Of[256][3];
  constexpr GreyRegisters() : Of{} {
    for (int g = 0; g < 256; ++g)
      Of[g][0] = Of[g][1] = Of[g][2] = static_cast<std::uint8_t>(g >> 2);
  }
};
constexpr GreyRegisters kGrey;

class TerminalBackend final : public Backend {
 public:
  // The terminal is open (TtyOpen); the screen changes with the first frame.
  explicit TerminalBackend(const TerminalSettings& Settings);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Show(const Frame& F) override;
  int NextKey() override;
  std::string Failure() const override { return Lost_; }
  void Tell(const FileNews& N) override;

 private:
  // The first frame: takes the screen and, unless told, asks the terminal
  // whether it shows sixel images and how large it is in pixels. False
  // when an ending signal came while it waited for the foreground.
  bool Start();
  void AskTerminal();
  // Reads the terminal's size again (at the start, after a resize or a stop).
  void Measure();
  // Everything again: after a resize, a stop, or a change between the two
  // kinds of picture.
  void ForgetScreen();
  // Draws the picture and the line under it.
  void Draw();
  // Append the picture to Out_; the cells it covers.
  PictureFit DrawBlocks(const Frame& F);
  // F1 and ?, F2, F3, F4, F9, F12.
  void OwnKey(int Scan);
  // A click while inspecting: the pixel under its cell.
  void Mark(const KeyDecoder::MousePress& P);
  // The keys' help over the picture, above the line under it.
  void DrawHelp();
  // What the line under the picture says before the view in words.
  std::string Lead() const;
  // How long the wait for a key may sleep: -1 for ever.
  int WaitMs() const;
  PictureFit DrawSixel(const Frame& F, const SixelFit& Fit);
  void Send();
  // Bytes read from the terminal: keys for the decoder, Ctrl-Z a stop,
  // Ctrl-C SIGINT.
  void Feed(const std::uint8_t* Bytes, std::size_t Size);
  void ReadOnce();
  void ReadTypedAhead();
  // How long a started sequence waits for its next byte.
  int SequenceWaitMs() const;
  // The terminal is gone: no more drawing, Esc from now on.
  void Lose(const std::string& Message);

  TerminalSettings Settings_;
  // The frame on screen, its picture copied; its buffers are read only
  // while the program waits for a key.
  std::uint8_t Pixels_[kScreenPixels] = {};
  std::uint8_t Palette_[256][3] = {};
  Frame Frame_{Pixels_, Palette_};
  Shown Shown_ = Shown::Picture;
  BufferView Buffer_{};  // the buffer shown, when one is
  bool Started_ = false;
  bool InputEnded_ = false;
  bool CtrlC_ = false;  // typed while SIGINT is ignored: read as Esc
  std::string Lost_;
  int Cols_ = 0, Rows_ = 0;
  KeyDecoder Keys_;
  // Asked at the start and not answered yet: when, and whether.
  std::chrono::steady_clock::time_point AskedAt_;
  bool AnswerOwed_ = false;
  int SuspendKey_ = -1;
  std::string Out_;
  StatusLine Status_;  // under the picture, whichever kind
  bool HelpShown_ = false;
  // What the file keeper says of F12 and F9; the notice for a few seconds.
  std::string Recording_, Notice_;
  std::chrono::steady_clock::time_point NoticeUntil_;
  // Said on the line when sixel images were asked for and this terminal
  // may not show them.
  std::string SixelNote_;

  // The half blocks.
  InkMap Inks_;
  CellPainter Painter_;
  std::vector<CellColours> Cells_;
  PictureFit BlocksFit_{-1, -1, -1, -1};  // where they were drawn last

  // Sixel images: whether the terminal takes them, the size of a cell in
  // pixels as it said at the start (0: unknown), and what it shows now.
  bool Sixel_ = false;
  int CellWidth_ = 0, CellHeight_ = 0, PixelWidth_ = 0, PixelHeight_ = 0;
  bool SixelShown_ = false;
  SixelFit ShownFit_{0, 0, 0, 0, 0};
  std::uint8_t ShownPixels_[kScreenPixels] = {};
  std::uint8_t ShownPalette_[256][3] = {};
  std::vector<std::uint8_t> Indices_;
  SixelEncoder Encoder_;
  // The inspector (F4): mouse reports on while it is, the cells of the
  // picture last drawn, and the pixel marked.
  bool Inspecting_ = false;
  bool MouseOn_ = false;
  PictureFit Placed_{0, 0, 0, 0};
  bool Marked_ = false;
};

TerminalBackend::TerminalBackend(const TerminalSettings& Settings)
    : Settings_(Settings), Inks_(Settings.Colours, Settings.Dither), Painter_(Settings.Colours) {
  LendStandardOutputToScreen(true);
}

TerminalBackend::~TerminalBackend() {
  TtyClose();
  LendStandardOutputToScreen(false);
}

void TerminalBackend::Lose(const std::string& Message) {
  if (Lost_.empty()) Lost_ = Message;
}

void TerminalBackend::Show(const Frame& F) {
  std::memcpy(Pixels_, F.Pixels, sizeof Pixels_);
  std::memcpy(Palette_, F.Palette, sizeof Palette_);
  Frame_ = F;
  Frame_.Pixels = Pixels_;
  Frame_.Palette = Palette_;
  if (!Lost_.empty()) return;
  if (!Started_ && !Start()) return;
  // The marked pixel's story in the new view.
  if (Inspecting_ && Marked_) InspectPixel(History.X, History.Y, History);
  Draw();
}

bool TerminalBackend::Start() {
  // Waits in the background until the shell gives us the terminal; an
  // ending signal meanwhile ends the program with the terminal untouched.
  if (!TtyEnter()) return false;
  TtyTakeResize();
  Started_ = true;
  SuspendKey_ = TtySuspendKey();
  Measure();
  if (Settings_.Graphics != TerminalGraphics::Blocks) AskTerminal();
  return true;
}

void TerminalBackend::Measure() {
  int Width = 0, Height = 0;
  TtySize(Cols_, Rows_, &Width, &Height);
  if (Width > 0 && Height > 0) {
    PixelWidth_ = Width;
    PixelHeight_ = Height;
    CellWidth_ = Width / Cols_;
    CellHeight_ = Height / Rows_;
  } else {
    // A terminal that told its size in pixels once, when asked: its cells
    // keep their size, there are only more or fewer of them.
    PixelWidth_ = CellWidth_ * Cols_;
    PixelHeight_ = CellHeight_ * Rows_;
  }
}

void TerminalBackend::AskTerminal() {
  const bool Auto = Settings_.Graphics == TerminalGraphics::Auto;
  const bool NeedSize = PixelWidth_ <= 0 || PixelHeight_ <= 0;
  Sixel_ = !Auto;
  // Keys from a pipe: nothing to read an answer from. Asked for sixel
  // images, the terminal is still asked whether it shows them, so that the
  // line can say so when it may not.
  if (!TtyInputIsTerminal()) return;
  std::string Question = NeedSize ? kAskPixelSize : "";
  Question += kAskAttributes;  // answered last: the end of the wait
  std::string Error;
  if (!TtyWrite(Question, Error)) return Lose(Error);
  std::string Answer, Rest;
  TerminalReplies Replies;
  AskedAt_ = std::chrono::steady_clock::now();
  const auto Deadline = AskedAt_ + std::chrono::milliseconds(kAnswerWaitMs);
  while (!Replies.Attributes) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          Deadline - std::chrono::steady_clock::now())
                          .count();
    // A resize, a stop or an ending signal ends the wait too; Draw and
    // NextKey take care of them.
    if (Left <= 0 || TtyWait(static_cast<int>(Left)) != TtyEvent::Input) break;
    std::uint8_t Buffer[256];
    const long n = TtyRead(Buffer, sizeof Buffer);
    if (n < 0) continue;
    if (n == 0) {
      Lose("the terminal hung up");
      break;
    }
    Answer.append(reinterpret_cast<const char*>(Buffer), static_cast<std::size_t>(n));
    Replies = TerminalReplies{};
    Rest.clear();
    TakeReplies(Answer, Replies, Rest);
  }
  Replies = TerminalReplies{};
  Rest.clear();
  TakeReplies(Answer, Replies, Rest);
  AnswerOwed_ = !Replies.Attributes;
  Feed(reinterpret_cast<const std::uint8_t*>(Rest.data()), Rest.size());
  if (Auto) Sixel_ = Replies.Sixel && SixelEncoder::Available(Error);
  if (!Auto && !Replies.Sixel)
    SixelNote_ = Replies.Attributes ? "sixel asked for: this terminal did not say it shows sixel"
                                    : "sixel asked for: this terminal did not answer";
  if (NeedSize && Replies.PixelWidth > 0 && Replies.PixelHeight > 0) {
    CellWidth_ = Replies.PixelWidth / Cols_;
    CellHeight_ = Replies.PixelHeight / Rows_;
    Measure();
  }
}

void TerminalBackend::ForgetScreen() {
  Painter_.Forget();
  Status_.Forget();
  SixelShown_ = false;
}

void TerminalBackend::Draw() {
  if (TtyTakeContinued()) {
    TtyResume();
    Measure();
    ForgetScreen();
    MouseOn_ = false;  // the stop gave the terminal back, reports off
  }
  if (TtyTakeResize()) {
    Measure();
    // The terminal may have moved or dropped what it showed: draw it all.
    ForgetScreen();
  }
  if (!Notice_.empty() && std::chrono::steady_clock::now() >= NoticeUntil_) Notice_.clear();
  Frame F = Frame_;
  std::string Words = ViewInWords(Frame_.View);
  if (Shown_ != Shown::Picture) {
    MakeBufferView(Shown_, Frame_, Settings_.SquarePixels ? PixelAspect::Square : PixelAspect::Vga,
                   Buffer_);
    F = Frame{Buffer_.Grey, kGrey.Of};
    Words = ShownCaption(Shown_, Buffer_.Range) + " - " + Words;
  }
  const SixelFit Fit =
      Sixel_ ? FitSixel(Cols_, Rows_, PixelWidth_, PixelHeight_, Settings_.SquarePixels)
             : SixelFit{0, 0, 0, 0, 0};
  Out_.clear();
  if (Inspecting_ != MouseOn_) {
    Out_ += Inspecting_ ? kMouseOn : kMouseOff;
    MouseOn_ = Inspecting_;
  }
  const char* Help = kTerminalHelp;
  if (Inspecting_) {
    Words = (Marked_ ? HistoryShort(History) : std::string("inspecting")) + " - " + Words;
    Help = kInspectHelp;
  }
  const PictureFit Placed = Fit.Scale > 0 ? DrawSixel(F, Fit) : DrawBlocks(F);
  Placed_ = Placed;
  if (HelpShown_) DrawHelp();
  std::string Before = Lead();
  // Asked for sixel images, a terminal that does not tell its size in
  // pixels gets half blocks.
  if (Sixel_ && Fit.Scale == 0) Before = "no sixel: the terminal did not tell its size in pixels";
  if (!Before.empty()) Words = Before + " - " + Words;
  Status_.Paint(StatusText(Words, Help, kHelpKey, Cols_), Placed, Cols_, Rows_, Out_);
  Send();
}

std::string TerminalBackend::Lead() const {
  std::string Text = SixelNote_;
  for (const std::string* Part : {&Recording_, &Notice_})
    if (!Part->empty()) Text += (Text.empty() ? "" : " - ") + *Part;
  return Text;
}

void TerminalBackend::DrawHelp() {
  std::vector<std::string> Text{kHelpTitle, ""};
  for (std::string& Line : HelpColumns(KeyHelp(HelpFor::Terminal))) Text.push_back(std::move(Line));
  std::size_t Width = 0;
  for (const std::string& T : Text) Width = std::max(Width, T.size());
  // A margin of a space all round, within the terminal and above the line.
  const int Above = std::max(Rows_ - 1, 0);
  const int BoxW = std::min(static_cast<int>(Width) + 2, Cols_);
  const int BoxH = std::min(static_cast<int>(Text.size()) + 2, Above);
  const int Left = (Cols_ - BoxW) / 2, Top = (Above - BoxH) / 2;
  for (int Row = 0; Row < BoxH; ++Row) {
    std::string Line =
        Row >= 1 && Row - 1 < static_cast<int>(Text.size()) ? " " + Text[Row - 1] : "";
    Line.resize(static_cast<std::size_t>(BoxW), ' ');
    char Move[32];
    const int N = std::snprintf(Move, sizeof Move, "\x1b[0m\x1b[%d;%dH", Top + Row + 1, Left + 1);
    Out_.append(Move, static_cast<std::size_t>(N));
    Out_ += Line;
  }
}

PictureFit TerminalBackend::DrawBlocks(const Frame& F) {
  if (SixelShown_) ForgetScreen();
  const PictureFit Fit = FitPictureAboveLine(Cols_, Rows_, Settings_.SquarePixels);
  // A picture that moves is drawn on a cleared screen, its line with it.
  if (!(Fit == BlocksFit_)) Status_.Forget();
  BlocksFit_ = Fit;
  ScaleFrame(F, Fit.Cols, Fit.Rows, Inks_, Cells_);
  Painter_.Paint(Fit, Cells_, Out_);
  return Fit;
}

PictureFit TerminalBackend::DrawSixel(const Frame& F, const SixelFit& Fit) {
  // The cells the image covers.
  const PictureFit Cells{(Fit.Width + CellWidth_ - 1) / CellWidth_,
                         (Fit.Height + CellHeight_ - 1) / CellHeight_, Fit.Left, Fit.Top};
  const bool Whole = !SixelShown_ || !(Fit == ShownFit_);
  // A new image only when the view changed.
  if (!Whole && std::memcmp(ShownPixels_, F.Pixels, sizeof ShownPixels_) == 0 &&
      std::memcmp(ShownPalette_, F.Palette, sizeof ShownPalette_) == 0)
    return Cells;
  if (Whole) {
    Out_ += "\x1b[0m\x1b[2J";
    Status_.Forget();
  }
  char Move[24];
  const int N = std::snprintf(Move, sizeof Move, "\x1b[%d;%dH", Fit.Top + 1, Fit.Left + 1);
  Out_.append(Move, static_cast<std::size_t>(N));
  ScaleIndices(F, Fit, Indices_);
  std::string Error;
  if (!Encoder_.Encode(Indices_, Fit.Width, Fit.Height, F.Palette, Out_, Error)) Lose(Error);
  SixelShown_ = true;
  ShownFit_ = Fit;
  std::memcpy(ShownPixels_, F.Pixels, sizeof ShownPixels_);
  std::memcpy(ShownPalette_, F.Palette, sizeof ShownPalette_);
  Painter_.Forget();  // the half blocks are gone
  return Cells;
}

void TerminalBackend::Send() {
  std::string Error;
  if (!Lost_.empty()) return;
  if (!Out_.empty() && !TtyWrite(Out_, Error)) Lose(Error);
}

void TerminalBackend::Feed(const std::uint8_t* Bytes, std::size_t Size) {
  for (std::size_t i = 0; i < Size; ++i) {
    if (SuspendKey_ >= 0 && Bytes[i] == SuspendKey_)
      TtySuspend();  // returns after fg; the next wait draws everything
    else
      Keys_.Feed(Bytes[i]);
  }
  if (Keys_.TakeInterrupt() && !RaiseKeyboardInterrupt()) CtrlC_ = true;
  if (Keys_.TakeAnswer()) AnswerOwed_ = false;
}

int TerminalBackend::SequenceWaitMs() const {
  const bool Owed = AnswerOwed_ && std::chrono::steady_clock::now() - AskedAt_ < kAnswerOwedFor;
  return Owed ? kLateAnswerWaitMs : kSequenceWaitMs;
}

void TerminalBackend::ReadOnce() {
  std::uint8_t Buffer[4096];
  // The keyboard buffer's limit is the keyboard's: a key held or pasted in
  // the terminal runs on only that far. Keys from a pipe or a file are
  // read as the program takes them, none dropped: no more than fit.
  const std::size_t Want =
      TtyInputIsTerminal() ? sizeof Buffer : static_cast<std::size_t>(Keys_.Room());
  if (Want == 0) return;
  const long n = TtyRead(Buffer, Want);
  if (n < 0) return;
  if (n == 0) {
    // The end of a pipe or a file ends the program as Esc does; a terminal
    // that hangs up is gone.
    if (TtyInputIsTerminal())
      Lose("the terminal hung up");
    else
      InputEnded_ = true;
    Keys_.Expire();
    return;
  }
  Feed(Buffer, static_cast<std::size_t>(n));
}

// What was typed while the view was drawn, as the PC's keyboard took it
// meanwhile: into the buffer, what does not fit dropped, Ctrl-C at once.
void TerminalBackend::ReadTypedAhead() {
  for (int Reads = 0; Reads < kMostReads && Lost_.empty() && !InputEnded_ &&
                      (TtyInputIsTerminal() || Keys_.Room() > 0) && TtyInputReady();
       ++Reads)
    ReadOnce();
}

// The back end's own keys, while the program waits for a key: F2 and F3
// show its buffers, which are those of the view on screen; F12 and F9 ask
// the file keeper for the view on screen.
void TerminalBackend::OwnKey(int Scan) {
  switch (Scan) {
    case kScanF1:
      HelpShown_ = !HelpShown_;
      // The picture under the help is drawn again whole.
      if (!HelpShown_) ForgetScreen();
      break;
    case kScanF2: Shown_ = SwitchTo(Shown_, Shown::Depth); break;
    case kScanF3: Shown_ = SwitchTo(Shown_, Shown::Light); break;
    case kScanF4:
      Inspecting_ = !Inspecting_;
      Marked_ = false;
      break;
    case kScanF9: RequestFile(FileRequest::Recording); return;  // Tell draws
    case kScanF12: RequestFile(FileRequest::Screenshot); return;
    default: return;
  }
  if (Started_) Draw();
}

void TerminalBackend::Mark(const KeyDecoder::MousePress& P) {
  const int Col = P.Column - 1 - Placed_.Left, Row = P.Row - 1 - Placed_.Top;
  if (!Inspecting_ || P.Button != 0 || Placed_.Cols <= 0 || Placed_.Rows <= 0 || Col < 0 ||
      Row < 0 || Col >= Placed_.Cols || Row >= Placed_.Rows)
    return;
  // The pixel in the middle of the cell's part of the picture.
  const int X = (2 * Col + 1) * kScreenWidth / (2 * Placed_.Cols);
  const int Y = (2 * Row + 1) * kScreenHeight / (2 * Placed_.Rows);
  Marked_ = InspectPixel(X, Y, History);
  if (Started_) Draw();
}

void TerminalBackend::Tell(const FileNews& N) {
  Recording_ = N.Recording;
  Notice_ = N.Notice;
  NoticeUntil_ = std::chrono::steady_clock::now() + kNoticeTime;
  if (Started_ && Lost_.empty()) Draw();
}

int TerminalBackend::WaitMs() const {
  int Ms = Keys_.Waiting() ? SequenceWaitMs() : -1;
  if (!Notice_.empty()) {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          NoticeUntil_ - std::chrono::steady_clock::now())
                          .count();
    const int Until = static_cast<int>(std::max<long long>(Left, 0) + 1);
    Ms = Ms < 0 ? Until : std::min(Ms, Until);
  }
  return Ms;
}

int TerminalBackend::NextKey() {
  ReadTypedAhead();
  for (;;) {
    if (TtyInterrupted() || CtrlC_ || !Lost_.empty()) return kKeyEsc;
    for (int Scan; (Scan = Keys_.TakeOwn()) >= 0;) OwnKey(Scan);
    for (KeyDecoder::MousePress P; Keys_.TakeMouse(P);) Mark(P);
    if (const int Code = Keys_.Take(); Code >= 0) {
      // Esc closes the help, as it closes what is shown over a page.
      if (Code != kKeyEsc || !HelpShown_) return Code;
      OwnKey(kScanF1);
      continue;
    }
    if (InputEnded_) return kKeyEsc;
    switch (TtyWait(WaitMs())) {
      case TtyEvent::Interrupted: return kKeyEsc;
      case TtyEvent::Resized:
      case TtyEvent::Continued:
        if (Started_) {
          Draw();  // redraws at once, at the new size or after fg
        } else {
          TtyTakeResize();
          TtyTakeContinued();
        }
        break;
      case TtyEvent::Timeout:
        Keys_.Expire();
        // The notice's time is up: the line without it.
        if (!Notice_.empty() && std::chrono::steady_clock::now() >= NoticeUntil_ && Started_)
          Draw();
        break;
      case TtyEvent::Input: ReadOnce(); break;
    }
  }
}

}  // namespace

std::unique_ptr<Backend> OpenTerminalBackend(const BackendSettings& S, std::string& Error) {
  TerminalSettings Settings;
  // Not a terminal at all: that is the first thing to say (TtyOpen).
  if (isatty(STDOUT_FILENO) &&
      !ChooseColourDepth(S.Colours, ColourEnvironmentOfProcess(), Settings.Colours, Error)) {
    Error += kHeadlessHint;
    return nullptr;
  }
  Settings.Graphics = S.Graphics;
  Settings.SquarePixels = S.Aspect == PixelAspect::Square;
  Settings.Dither = DithersAt(S.Dither, Settings.Colours);
  if (Settings.Graphics == TerminalGraphics::Sixel && !SixelEncoder::Available(Error))
    return nullptr;
  if (!TtyOpen(Error)) return nullptr;
  return std::make_unique<TerminalBackend>(Settings);
}
