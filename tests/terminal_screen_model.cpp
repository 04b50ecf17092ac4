/*
 * Plays terminal output into a grid of cells and compares the colours shown with those wanted.
 * Apply walks the bytes, handing sequences to Csi and characters to Put, which share the cursor
 * and the current colours; an empty colour means the terminal's default. It is strict: the first
 * byte or code it does not expect ends Apply with false and a message, while earlier effects stay.
 * CompareScreen then reads the grid through Colours, which turns a glyph and its two colours into
 * an upper and a lower half.
 */
#include "terminal_screen_model.h"

#include <charconv>
#include <cstdio>

namespace {

std::string Show(const std::optional<Ink>& C) {
  if (!C) return "default";
  char Buf[32];
  std::snprintf(Buf, sizeof Buf, "%06x", *C);
  return Buf;
}

std::string Show(const std::optional<CellColours>& C) {
  if (!C) return "(terminal colours)";
  std::string S = "(";
  S.append(Show(C->Upper)).append(" over ").append(Show(C->Lower)).append(")");
  return S;
}

// Splits at ';' with an empty field read as 0: "" gives {0}, so a bare CSI m is a reset, and
// "1;;5" gives {1, 0, 5}.
std::vector<int> Numbers(std::string_view Params, bool& Ok) {
  std::vector<int> N;
  Ok = true;
  std::size_t i = 0;
  // Going on at i == size yields the empty field after a trailing ';', and the single 0 for empty
  // Params.
  while (i <= Params.size()) {
    const std::size_t j = std::min(Params.find(';', i), Params.size());
    int v = 0;
    if (j > i) {
      const auto [end, ec] = std::from_chars(Params.data() + i, Params.data() + j, v);
      // A number too large for int also fails here, through ec.
      if (ec != std::errc() || end != Params.data() + j) Ok = false;
    }
    N.push_back(v);
    i = j + 1;
  }
  return N;
}

// The bytes of one printable character at the start of S (ASCII or a whole
// UTF-8 sequence), or 0.
std::size_t TextLength(std::string_view S) {
  // S must not be empty; Apply calls this only with a byte left to read.
  const auto c = static_cast<unsigned char>(S[0]);
  if (c > 0x20 && c < 0x7f) return 1;
  // Continuation bytes, and 0xc0 and 0xc1, which UTF-8 never uses, cannot start a character.
  const std::size_t n = c >= 0xf0 && c < 0xf8   ? 4
                        : c >= 0xe0 && c < 0xf0 ? 3
                        : c >= 0xc2 && c < 0xe0 ? 2
                                                : 0;
  if (n == 0 || S.size() < n) return 0;
  for (std::size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(S[k]) & 0xc0) != 0x80) return 0;
  return n;
}

}  // namespace

ScreenModel::ScreenModel(int Cols, int Rows, ColourDepth Depth)
    : Cols_(Cols), Rows_(Rows), Depth_(Depth), Cells_(static_cast<std::size_t>(Cols * Rows)) {}

// One colour code at N[i] of the model's depth; moves i to its last number.
bool ScreenModel::Colour(const std::vector<int>& N, std::size_t& i) {
  const int Code = N[i];
  switch (Depth_) {
    case ColourDepth::Direct:
      if ((Code != 38 && Code != 48) || i + 4 >= N.size() || N[i + 1] != 2) return false;
      for (std::size_t k = 2; k <= 4; ++k)
        if (N[i + k] < 0 || N[i + k] > 255) return false;
      (Code == 38 ? Fg_ : Bg_) = RgbInk(N[i + 2], N[i + 3], N[i + 4]);
      // Stops on the last number because the loop in Csi steps past it: in 38;2;0;0;9;48;... i
      // goes from 0 to 4, and the loop then lands on 48.
      i += 4;
      return true;
    case ColourDepth::Xterm256:
      if ((Code != 38 && Code != 48) || i + 2 >= N.size() || N[i + 1] != 5 || N[i + 2] < 0 ||
          N[i + 2] > 255)
        return false;
      (Code == 38 ? Fg_ : Bg_) = static_cast<Ink>(N[i + 2]);
      i += 2;
      return true;
    case ColourDepth::Xterm16:
    case ColourDepth::Console16: {
      // Codes 100 to 107 are taken at Xterm16 only, where 103 gives ink 11; at Console16 they end
      // in the refusal below.
      const bool BrightBackground = Depth_ == ColourDepth::Xterm16 && Code >= 100 && Code <= 107;
      if (Code >= 30 && Code <= 37)
        Fg_ = static_cast<Ink>(Code - 30);
      else if (Code >= 90 && Code <= 97)
        Fg_ = static_cast<Ink>(Code - 90 + 8);
      else if (Code >= 40 && Code <= 47)
        Bg_ = static_cast<Ink>(Code - 40);
      else if (BrightBackground)
        Bg_ = static_cast<Ink>(Code - 100 + 8);
      else
        return false;
      return true;
    }
  }
  return false;
}

// No range check here: the caller must keep Col and Row inside the grid, as Put does before it
// writes.
ModelCell& ScreenModel::At(int Col, int Row) {
  return Cells_[static_cast<std::size_t>(Row * Cols_ + Col)];
}

std::optional<CellColours> ScreenModel::Colours(int Col, int Row) const {
  const ModelCell& C = Cells_[static_cast<std::size_t>(Row * Cols_ + Col)];
  switch (C.G) {
    case ModelCell::UpperHalf:
      // Both halves are visible, so one default colour is enough to leave the cell without a known
      // pair.
      if (!C.Fg || !C.Bg) return std::nullopt;
      return CellColours{*C.Fg, *C.Bg};
    case ModelCell::LowerHalf:
      if (!C.Fg || !C.Bg) return std::nullopt;
      // The glyph's foreground fills the lower half, so the two swap places.
      return CellColours{*C.Bg, *C.Fg};
    case ModelCell::Full:
      // The background is hidden behind a full block and may be unset.
      if (!C.Fg) return std::nullopt;
      return CellColours{*C.Fg, *C.Fg};
    case ModelCell::Blank:
    case ModelCell::Space:
      // Only the background shows, so the foreground does not matter.
      if (!C.Bg) return std::nullopt;
      return CellColours{*C.Bg, *C.Bg};
    case ModelCell::Text:
    case ModelCell::Mark: return std::nullopt;
  }
  return std::nullopt;
}

// Half blocks and other non-text cells count as spaces, so only the text of a row remains.
std::string ScreenModel::Line(int Row) const {
  std::string L;
  for (int c = 0; c < Cols_; ++c) {
    const ModelCell& C = Cells_[static_cast<std::size_t>(Row * Cols_ + c)];
    L += C.G == ModelCell::Text ? C.Ch : " ";
  }
  while (!L.empty() && L.back() == ' ') L.pop_back();
  return L;
}

bool ScreenModel::Put(ModelCell::Glyph G, std::string& Error, std::string Ch) {
  if (Row_ >= Rows_ || Col_ >= Cols_) {
    Error = "character written outside the screen at row " + std::to_string(Row_) + ", column " +
            std::to_string(Col_);
    return false;
  }
  At(Col_, Row_) = ModelCell{G, Fg_, Bg_, std::move(Ch)};
  // May leave Col_ equal to Cols_ after the last column. There is no wrapping: the next character
  // fails unless a move or a newline comes first.
  ++Col_;
  return true;
}

bool ScreenModel::Csi(std::string_view Params, char Final, std::string& Error) {
  bool Ok = false;
  const std::vector<int> N = Numbers(Params, Ok);
  if (!Ok) {
    Error = "bad parameters '" + std::string(Params) + "'";
    return false;
  }
  if (Final == 'H') {
    // Rows and columns count from 1, and a missing or zero one means 1: "2;3" sets Row_ 1 and Col_
    // 2, a bare H the top left corner.
    const int R = N.size() > 0 && N[0] > 0 ? N[0] : 1, C = N.size() > 1 && N[1] > 0 ? N[1] : 1;
    if (R > Rows_ || C > Cols_) {
      Error = "cursor moved outside the screen";
      return false;
    }
    Row_ = R - 1;
    Col_ = C - 1;
    return true;
  }
  if (Final == 'J' && Params == "2") {
    // Cleared cells take the current background, so after a reset they have no colours of their
    // own. The cursor stays put.
    for (ModelCell& C : Cells_) C = ModelCell{ModelCell::Blank, std::nullopt, Bg_, {}};
    return true;
  }
  if (Final == 'K' && Params == "2") {
    for (int c = 0; c < Cols_; ++c)
      At(c, Row_) = ModelCell{ModelCell::Blank, std::nullopt, Bg_, {}};
    return true;
  }
  if (Final != 'm') {
    Error = "unexpected sequence CSI ";
    Error.append(Params).push_back(Final);
    return false;
  }
  for (std::size_t i = 0; i < N.size(); ++i) {
    // Only codes get here, not colour components: Colour has already moved i past the zeros of
    // 38;2;0;0;9.
    if (N[i] == 0) {
      Fg_.reset();
      Bg_.reset();
    } else if (N[i] == 39) {
      Fg_.reset();
    } else if (N[i] == 49) {
      Bg_.reset();
    } else {
      Ok = Colour(N, i);
    }
    if (!Ok) {
      Error = "unexpected colour code in CSI " + std::string(Params) + "m";
      return false;
    }
  }
  return true;
}

bool ScreenModel::Apply(std::string_view Bytes, std::string& Error) {
  std::size_t i = 0;
  while (i < Bytes.size()) {
    const char c = Bytes[i];
    if (c == '\x1b') {
      if (i + 1 >= Bytes.size() || Bytes[i + 1] != '[') {
        Error = "escape without '['";
        return false;
      }
      // Only digits and ';' count as parameters, so a private sequence such as CSI ? stops at the
      // '?' and Csi refuses it.
      std::size_t j = i + 2;
      while (j < Bytes.size() && ((Bytes[j] >= '0' && Bytes[j] <= '9') || Bytes[j] == ';')) ++j;
      if (j >= Bytes.size()) {
        Error = "sequence cut off";
        return false;
      }
      if (!Csi(Bytes.substr(i + 2, j - i - 2), Bytes[j], Error)) return false;
      i = j + 1;
    } else if (c == '\n') {  // between the lines of a capture
      // Row_ is not checked here, so a newline after the last row does no harm until something is
      // written.
      ++Row_;
      Col_ = 0;
      ++i;
    } else if (c == ' ') {
      if (!Put(ModelCell::Space, Error)) return false;
      ++i;
    } else if (Bytes.substr(i, 3) == "\xe2\x96\x80") {
      if (!Put(ModelCell::UpperHalf, Error)) return false;
      i += 3;
    } else if (Depth_ == ColourDepth::Console16 && Bytes.substr(i, 3) == "\xe2\x96\x84") {
      if (!Put(ModelCell::LowerHalf, Error)) return false;
      i += 3;
    } else if (Depth_ == ColourDepth::Console16 && Bytes.substr(i, 3) == "\xe2\x96\x88") {
      if (!Put(ModelCell::Full, Error)) return false;
      i += 3;
    } else if (const std::size_t n = TextLength(Bytes.substr(i)); n > 0) {
      // At depths other than Console16 the lower half and full blocks land here too. As text they
      // have no colours, so CompareScreen counts them wrong inside the picture.
      if (!Put(ModelCell::Text, Error, std::string(Bytes.substr(i, n)))) return false;
      i += n;
    } else {
      Error = "unexpected byte " + std::to_string(static_cast<unsigned char>(c)) + " at row " +
              std::to_string(Row_) + ", column " + std::to_string(Col_);
      return false;
    }
  }
  return true;
}

std::string CompareScreen(const ScreenModel& Screen, const PictureFit& Fit,
                          const std::vector<CellColours>& Cells) {
  int Wrong = 0;
  std::string First;
  for (int r = 0; r < Screen.Rows(); ++r) {
    for (int c = 0; c < Screen.Cols(); ++c) {
      const bool Inside =
          r >= Fit.Top && r < Fit.Top + Fit.Rows && c >= Fit.Left && c < Fit.Left + Fit.Cols;
      // Stays empty outside the picture, where a cell with colours of its own is therefore an
      // error, while text or a mark is not.
      std::optional<CellColours> Want;
      // With Fit {7, 3, 2, 1}, row 2, column 4 is Cells[(2 - 1) * 7 + (4 - 2)], that is Cells[9].
      if (Inside) Want = Cells[static_cast<std::size_t>((r - Fit.Top) * Fit.Cols + (c - Fit.Left))];
      const std::optional<CellColours> Got = Screen.Colours(c, r);
      if (Got == Want) continue;
      if (Wrong++ == 0)
        First = "row " + std::to_string(r) + ", column " + std::to_string(c) + ": shows " +
                Show(Got) + ", should show " + Show(Want);
    }
  }
  if (Wrong == 0) return "";
  return std::to_string(Wrong) + " wrong cells; first at " + First;
}
