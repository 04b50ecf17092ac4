#include "host/window/help_card.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/window/glyphs.h"
#include "pc/screen_size.h"

namespace {

constexpr std::uint32_t kText = 0xFFE0E0E0, kHeading = 0xFFFFFFFF;

void DrawText(const std::string& Text, int X, int Y, std::uint32_t Colour, std::uint32_t* Pixels) {
  for (const char C : Text) {
    const std::uint8_t* Rows = GlyphRows(C);
    for (int r = 0; r < kGlyphHeight; ++r)
      for (int c = 0; c < kGlyphWidth; ++c) {
        const int Px = X + c, Py = Y + r;
        if ((Rows[r] >> (kGlyphWidth - 1 - c) & 1) && Px >= 0 && Px < kScreenWidth && Py >= 0 &&
            Py < kScreenHeight)
          Pixels[Py * kScreenWidth + Px] = Colour;
      }
    X += kCellWidth;
  }
}

}  // namespace

void DrawHelpCard(std::span<const HelpLine> Lines, std::uint32_t* Pixels) {
  const std::vector<std::string> Text = HelpColumns(Lines);
  std::size_t Widest = std::strlen(kHelpTitle);
  for (const std::string& T : Text) Widest = std::max(Widest, T.size());
  // A margin of one cell all round; a blank row under the heading.
  const int W = std::min(static_cast<int>(Widest + 2) * kCellWidth, kScreenWidth);
  const int H = std::min(static_cast<int>(Text.size() + 4) * kCellHeight, kScreenHeight);
  const int Left = (kScreenWidth - W) / 2, Top = (kScreenHeight - H) / 2;
  for (int y = Top; y < Top + H; ++y)
    for (int x = Left; x < Left + W; ++x) {
      std::uint32_t& P = Pixels[y * kScreenWidth + x];
      P = 0xFF000000 | (P >> 2 & 0x3F3F3F);
    }
  const int X = Left + kCellWidth, Y = Top + kCellHeight + 1;
  DrawText(kHelpTitle, X, Y, kHeading, Pixels);
  for (std::size_t i = 0; i < Text.size(); ++i)
    DrawText(Text[i], X, Y + static_cast<int>(i + 2) * kCellHeight, kText, Pixels);
}
