// The terminal back end: the picture drawn in the terminal, and the keys
// read from it in raw mode. Needs standard output to be a terminal that
// understands xterm's escape codes (the alternate screen, cursor moves,
// colours); keys come from standard input.
//
// The picture is either upper half blocks, two pixels a cell, in the colour
// codes of the terminal's depth (cell_picture.h, cell_painter.h), or, where
// the terminal shows sixel graphics and says how large it is in pixels, a
// sixel image of the exact pixels (sixel_picture.h). Ctrl-Z and SIGTSTP
// give the terminal back and stop the program; fg takes it again and draws
// everything (tty.h). F2 and F3 show the depth and the light buffer in
// place of the picture, named on the line under it; the same key again
// shows the picture. Keys: 15 typed ahead at most, as on the PC; Ctrl-C
// raises SIGINT at once. A terminal that is gone (it hung up, it cannot be
// written to) ends the program as Esc does, and Failure() says why.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/buffers/shown.h"
#include "host/terminal/cell_painter.h"
#include "host/terminal/inks.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/sixel_picture.h"
#include "host/terminal/status_line.h"
#include "host/terminal/terminal_settings.h"
#include "pc/backend.h"
#include "pc/screen_size.h"

class TerminalBackend final : public Backend {
 public:
  // Checks that the program runs in a terminal and readies it; the screen
  // changes with the first frame. On failure returns nullptr with a
  // one-line message.
  static std::unique_ptr<TerminalBackend> Open(const TerminalSettings& Settings,
                                               std::string& Error);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Show(const Frame& F) override;
  int NextKey() override;
  std::string Failure() const override { return Lost_; }

 private:
  explicit TerminalBackend(const TerminalSettings& Settings);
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
  // Named: a buffer is shown, which the line under it must name.
  PictureFit DrawBlocks(const Frame& F, bool Named);
  // F2, F3.
  void OwnKey(int Scan);
  PictureFit DrawSixel(const Frame& F, const SixelFit& Fit);
  void Send();
  // Bytes read from the terminal: keys for the decoder, Ctrl-Z a stop,
  // Ctrl-C SIGINT.
  void Feed(const std::uint8_t* Bytes, std::size_t Size);
  void ReadOnce();
  void ReadTypedAhead();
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
  int SuspendKey_ = -1;
  std::string Out_;
  StatusLine Status_;  // under the picture, whichever kind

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
};
