// A small model of a terminal screen for the tests of the terminal back end:
// it takes the bytes the back end writes (cursor moves, colours, the clears
// of the screen and of a line, half blocks, spaces and the text of the
// status line), and also tmux's capture-pane -e output (lines of colours
// and characters), and keeps what every cell shows. Anything else is an
// error, colour codes of another depth than the model's included, so stray
// bytes are caught.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/cell_picture.h"

struct ModelCell {
  // Mark: set by a test only. Text: any other character, Ch.
  enum Glyph { Blank, Space, UpperHalf, LowerHalf, Full, Text, Mark } G = Blank;
  std::optional<Ink> Fg, Bg;
  std::string Ch;  // UTF-8
};

class ScreenModel {
 public:
  ScreenModel(int Cols, int Rows, ColourDepth Depth = ColourDepth::Direct);

  // Applies Bytes from the current state; false with a message on a byte or
  // sequence the model does not know, or a write outside the screen.
  bool Apply(std::string_view Bytes, std::string& Error);

  ModelCell& At(int Col, int Row);
  // What a cell shows as two pixels: the upper half block in its colours,
  // or a space or a clear in a set background. Nothing for a cell in the
  // terminal's own colours, text or a mark.
  std::optional<CellColours> Colours(int Col, int Row) const;
  // The characters of a row (a space for every cell without text), without
  // the spaces at its end.
  std::string Line(int Row) const;

  int Cols() const { return Cols_; }
  int Rows() const { return Rows_; }

 private:
  bool Csi(std::string_view Params, char Final, std::string& Error);
  bool Put(ModelCell::Glyph G, std::string& Error, std::string Ch = {});

  bool Colour(const std::vector<int>& N, std::size_t& i);

  int Cols_, Rows_;
  ColourDepth Depth_;
  std::vector<ModelCell> Cells_;
  int Row_ = 0, Col_ = 0;
  std::optional<Ink> Fg_, Bg_;
};

// Compares the cells of Screen with Cells placed at Fit, and every cell
// outside Fit with the terminal's own colours. Returns "" when all match,
// else the number of wrong cells and the first of them.
std::string CompareScreen(const ScreenModel& Screen, const PictureFit& Fit,
                          const std::vector<CellColours>& Cells);

// An ink of 24-bit colour.
inline Ink RgbInk(int R, int G, int B) { return static_cast<Ink>(R << 16 | G << 8 | B); }
