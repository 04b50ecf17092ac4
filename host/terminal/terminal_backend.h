// The terminal back end: the picture drawn in the terminal with 24-bit
// colour and upper half blocks, two pixels a cell, and the keys read from
// it in raw mode. Needs standard output to be a terminal that understands
// xterm's escape codes (38;2 and 48;2 colours, the alternate screen); keys
// come from standard input. Every pixel is shown from 320x100 cells up; a
// smaller terminal gets the picture scaled down (see cell_picture.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/terminal/cell_painter.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/status_line.h"
#include "pc/backend.h"
#include "pc/screen_size.h"

class TerminalBackend final : public Backend {
 public:
  // Checks that the program runs in a terminal and readies it; the screen
  // changes with the first frame. On failure returns nullptr with a
  // one-line message.
  static std::unique_ptr<TerminalBackend> Open(std::string& Error);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void Show(const Frame& F) override;
  int NextKey() override;

 private:
  TerminalBackend() = default;
  void Draw();
  [[noreturn]] void Fail(const std::string& Message);

  std::uint8_t Pixels_[kScreenPixels] = {};
  std::uint8_t Palette_[256][3] = {};
  bool Entered_ = false;
  bool InputEnded_ = false;
  int Cols_ = 0, Rows_ = 0;
  KeyDecoder Keys_;
  CellPainter Painter_;
  StatusLine Status_;
  std::vector<CellColours> Cells_;
  std::string Out_;
};
