// The terminal's colour depth, from the environment or the command line,
// and the nearest colours the 256- and 16-colour pictures are drawn in.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "host/terminal/cell_picture.h"
#include "host/terminal/colour_depth.h"
#include "host/terminal/inks.h"
#include "terminal_screen_model.h"

namespace {

TEST(ColourDepth, ChosenFromTheEnvironmentAsTerminalProgramsDo) {
  const struct {
    const char *Term, *ColorTerm, *NoColor;
    ColourChoice Choice;
    bool Ok;
    ColourDepth Want;
  } Cases[] = {
      {"xterm-256color", "truecolor", nullptr, ColourChoice::Auto, true, ColourDepth::Direct},
      {"xterm-256color", "24bit", nullptr, ColourChoice::Auto, true, ColourDepth::Direct},
      {"xterm-256color", nullptr, nullptr, ColourChoice::Auto, true, ColourDepth::Xterm256},
      {"xterm-256color", "", nullptr, ColourChoice::Auto, true, ColourDepth::Xterm256},
      {"screen-256color", "yes", nullptr, ColourChoice::Auto, true, ColourDepth::Xterm256},
      {"xterm-direct", nullptr, nullptr, ColourChoice::Auto, true, ColourDepth::Direct},
      {"xterm", nullptr, nullptr, ColourChoice::Auto, true, ColourDepth::Xterm16},
      {"vt220", nullptr, nullptr, ColourChoice::Auto, true, ColourDepth::Xterm16},
      {"linux", nullptr, nullptr, ColourChoice::Auto, true, ColourDepth::Console16},
      {"linux", "truecolor", nullptr, ColourChoice::Auto, true, ColourDepth::Direct},
      {"dumb", nullptr, nullptr, ColourChoice::Auto, false, {}},
      {"dumb", "truecolor", nullptr, ColourChoice::Auto, false, {}},
      {nullptr, nullptr, nullptr, ColourChoice::Auto, false, {}},
      {"", "truecolor", nullptr, ColourChoice::Auto, false, {}},
      {"xterm-256color", "truecolor", "1", ColourChoice::Auto, false, {}},
      {"xterm-256color", nullptr, "", ColourChoice::Auto, true, ColourDepth::Xterm256},
      // The command line overrides all of it.
      {"dumb", nullptr, nullptr, ColourChoice::Colours256, true, ColourDepth::Xterm256},
      {nullptr, nullptr, "1", ColourChoice::Truecolor, true, ColourDepth::Direct},
      {"xterm-256color", "truecolor", nullptr, ColourChoice::Colours16, true, ColourDepth::Xterm16},
      {"linux", nullptr, nullptr, ColourChoice::Colours16, true, ColourDepth::Console16},
  };
  for (const auto& C : Cases) {
    const std::string Name = std::string("TERM=") + (C.Term ? C.Term : "(unset)") +
                             " COLORTERM=" + (C.ColorTerm ? C.ColorTerm : "(unset)") +
                             " NO_COLOR=" + (C.NoColor ? C.NoColor : "(unset)") + " choice " +
                             std::to_string(static_cast<int>(C.Choice));
    ColourDepth Got = ColourDepth::Direct;
    std::string Error;
    ASSERT_EQ(ChooseColourDepth(C.Choice, {C.Term, C.ColorTerm, C.NoColor}, Got, Error), C.Ok)
        << Name;
    if (C.Ok) {
      EXPECT_EQ(Got, C.Want) << Name;
    } else {
      EXPECT_NE(Error.find("--colors"), std::string::npos) << Error;
      EXPECT_EQ(Error.find('\n'), std::string::npos) << Error;
    }
  }
}

// Every colour of xterm's 256 that the picture may use, by number.
std::vector<Rgb> Palette256() {
  std::vector<Rgb> P;
  for (Ink i = 0; i < 256; ++i) P.push_back(InkColour(ColourDepth::Xterm256, i));
  return P;
}

TEST(Inks, TheXtermPaletteIsTheCubeAndTheGreyRamp) {
  const std::vector<Rgb> P = Palette256();
  EXPECT_EQ(P[16], (Rgb{0, 0, 0}));
  EXPECT_EQ(P[17], (Rgb{0, 0, 95}));
  EXPECT_EQ(P[16 + 36 * 5 + 6 * 2 + 1], (Rgb{255, 135, 95}));
  EXPECT_EQ(P[231], (Rgb{255, 255, 255}));
  EXPECT_EQ(P[232], (Rgb{8, 8, 8}));
  EXPECT_EQ(P[255], (Rgb{238, 238, 238}));
}

// The nearest colour found at once per channel is the one a search of all
// 240 cube and grey colours finds, by the weighted distance, the cube and
// the lower number winning a tie.
TEST(Inks, Nearest256IsTheNearestOfAllByTheWeightedDistance) {
  const std::vector<Rgb> P = Palette256();
  std::vector<Rgb> Colours;
  for (int r = 0; r < 256; r += 5)
    for (int g = 0; g < 256; g += 5)
      for (int b = 0; b < 256; b += 5)
        Colours.push_back({static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g),
                           static_cast<std::uint8_t>(b)});
  for (int v = 0; v < 256; ++v) {
    const auto c = static_cast<std::uint8_t>(v);
    Colours.push_back({c, c, c});
    Colours.push_back({c, static_cast<std::uint8_t>(255 - v), c});
  }
  std::mt19937 Random(21);
  for (int n = 0; n < 20000; ++n)
    Colours.push_back({static_cast<std::uint8_t>(Random()), static_cast<std::uint8_t>(Random()),
                       static_cast<std::uint8_t>(Random())});
  for (const Rgb& C : Colours) {
    Ink Best = 16;
    for (Ink i = 17; i < 256; ++i)
      if (ColourDistance(C, P[i]) < ColourDistance(C, P[Best])) Best = i;
    ASSERT_EQ(NearestXterm256(C), Best) << int(C.R) << "," << int(C.G) << "," << int(C.B);
  }
}

TEST(Inks, SixteenColoursOfEachTerminal) {
  const struct {
    Rgb C;
    ColourDepth Depth;
    Ink Of, Dark;
  } Cases[] = {
      {{255, 0, 0}, ColourDepth::Xterm16, 9, 9},
      {{200, 10, 10}, ColourDepth::Xterm16, 1, 1},
      {{90, 90, 250}, ColourDepth::Xterm16, 12, 12},
      {{128, 128, 128}, ColourDepth::Xterm16, 8, 8},
      {{170, 85, 0}, ColourDepth::Console16, 3, 3},  // the console's brown
      {{255, 255, 255}, ColourDepth::Console16, 15, 7},
      // No bright background on the console: the nearest of the first 8.
      {{255, 85, 85}, ColourDepth::Console16, 9, 3},
      {{85, 85, 85}, ColourDepth::Console16, 8, 3},
      {{200, 200, 200}, ColourDepth::Console16, 7, 7},
  };
  for (const auto& C : Cases) {
    InkMap Inks(C.Depth);
    EXPECT_EQ(Inks.OfColour(C.C), C.Of) << int(C.C.R) << "," << int(C.C.G) << "," << int(C.C.B);
    EXPECT_EQ(Inks.DarkOf(C.C), C.Dark) << int(C.C.R) << "," << int(C.C.G) << "," << int(C.C.B);
  }
}

// At any size and depth a half cell gets the nearest colour of what it
// shows in 24-bit colour: a palette colour, or the average of the pixels it
// covers. On the Linux console a cell holds at most one bright colour: a
// lower half that would be a second one takes the nearest dark colour.
TEST(Inks, ScaledPicturesTakeTheNearestColourOfTheAverage) {
  std::uint8_t Pixels[kScreenPixels], Palette[256][3];
  std::mt19937 Random(5);
  for (auto& P : Palette)
    for (auto& c : P) c = static_cast<std::uint8_t>(Random() % 64);
  for (int i = 0; i < kScreenPixels; ++i)
    Pixels[i] = static_cast<std::uint8_t>(((i % 320) / 7 + (i / 320) / 5) * 3 % 256);
  const Frame F{Pixels, Palette};
  const int Sizes[][2] = {{320, 120}, {320, 100}, {293, 110}, {64, 24}, {3, 1}};
  for (const ColourDepth Depth :
       {ColourDepth::Xterm256, ColourDepth::Xterm16, ColourDepth::Console16}) {
    for (const auto& S : Sizes) {
      InkMap Direct(ColourDepth::Direct), Mapped(Depth);
      std::vector<CellColours> Truth, Got;
      ScaleFrame(F, S[0], S[1], Direct, Truth);
      ScaleFrame(F, S[0], S[1], Mapped, Got);
      ASSERT_EQ(Got.size(), Truth.size());
      for (std::size_t i = 0; i < Got.size(); ++i) {
        const Rgb Up = InkColour(ColourDepth::Direct, Truth[i].Upper);
        const Rgb Low = InkColour(ColourDepth::Direct, Truth[i].Lower);
        const Ink Upper = Mapped.OfColour(Up), Lower = Mapped.OfColour(Low);
        const bool TwoBright =
            Depth == ColourDepth::Console16 && Upper >= 8 && Lower >= 8 && Upper != Lower;
        ASSERT_EQ(Got[i], (CellColours{Upper, TwoBright ? Mapped.DarkOf(Low) : Lower}))
            << S[0] << "x" << S[1] << " cell " << i;
      }
    }
  }
}

// A full search: the nearest of the first Count colours of Table by the
// weighted distance, the first on a tie.
Ink Nearest(Rgb C, const std::vector<Rgb>& Table, Ink First) {
  Ink Best = First;
  for (Ink i = First + 1; i < Table.size(); ++i)
    if (ColourDistance(C, Table[i]) < ColourDistance(C, Table[Best])) Best = i;
  return Best;
}

// Dithered, a half cell takes P, the nearest colour of what it shows in
// 24-bit colour, or Q, the nearest to P mirrored through it, where its
// share of the way from P to Q lies above the Bayer threshold of its place:
// held here to a full search of each depth's colours at every size.
TEST(Inks, DitheredPicturesMixTheNearestTwoByTheBayerThresholds) {
  std::uint8_t Pixels[kScreenPixels], Palette[256][3];
  std::mt19937 Random(9);
  for (auto& P : Palette)
    for (auto& c : P) c = static_cast<std::uint8_t>(Random() % 64);
  for (int i = 0; i < kScreenPixels; ++i)
    Pixels[i] = static_cast<std::uint8_t>(((i % 320) / 9 + (i / 320) / 4) * 5 % 256);
  const Frame F{Pixels, Palette};
  constexpr int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  const int Sizes[][2] = {{320, 120}, {293, 110}, {64, 24}, {3, 1}};
  const struct {
    ColourDepth Depth;
    std::vector<Rgb> Table;
    Ink First;
  } Depths[] = {
      {ColourDepth::Xterm256, Palette256(), 16},
      {ColourDepth::Xterm16, std::vector<Rgb>(kXterm16, kXterm16 + 16), 0},
      {ColourDepth::Console16, std::vector<Rgb>(kConsole16, kConsole16 + 16), 0},
  };
  for (const auto& D : Depths) {
    const auto Dithered = [&](Rgb C, int X, int Y) {
      const Ink P = Nearest(C, D.Table, D.First);
      const Rgb Near = D.Table[P];
      const auto Mirror = [](int c, int p) {
        return static_cast<std::uint8_t>(std::clamp(2 * c - p, 0, 255));
      };
      const Ink Q = Nearest({Mirror(C.R, Near.R), Mirror(C.G, Near.G), Mirror(C.B, Near.B)},
                            D.Table, D.First);
      const Rgb Far = D.Table[Q];
      const double Share =
          (2.0 * (C.R - Near.R) * (Far.R - Near.R) + 4.0 * (C.G - Near.G) * (Far.G - Near.G) +
           3.0 * (C.B - Near.B) * (Far.B - Near.B)) /
          ColourDistance(Far, Near);
      return Q != P && Share > (kBayer[Y % 4][X % 4] + 0.5) / 16 ? Q : P;
    };
    for (const auto& S : Sizes) {
      InkMap Direct(ColourDepth::Direct), Mapped(D.Depth, true);
      std::vector<CellColours> Truth, Got;
      ScaleFrame(F, S[0], S[1], Direct, Truth);
      ScaleFrame(F, S[0], S[1], Mapped, Got);
      ASSERT_EQ(Got.size(), Truth.size());
      for (std::size_t i = 0; i < Got.size(); ++i) {
        const int X = static_cast<int>(i) % S[0], Y = 2 * (static_cast<int>(i) / S[0]);
        const Rgb Low = InkColour(ColourDepth::Direct, Truth[i].Lower);
        const Ink Upper = Dithered(InkColour(ColourDepth::Direct, Truth[i].Upper), X, Y);
        const Ink Lower = Dithered(Low, X, Y + 1);
        const bool TwoBright =
            D.Depth == ColourDepth::Console16 && Upper >= 8 && Lower >= 8 && Upper != Lower;
        ASSERT_EQ(Got[i], (CellColours{Upper, TwoBright ? Mapped.DarkOf(Low) : Lower}))
            << S[0] << "x" << S[1] << " cell " << i;
      }
    }
  }
}

// A flat grey halfway between black and xterm's grey (127) shows as both,
// half and half, where it is one of them without dithering; a palette
// colour stays itself.
TEST(Inks, DitheringMixesAFlatColourInItsShare) {
  std::uint8_t Pixels[kScreenPixels], Palette[256][3] = {};
  std::fill(std::begin(Pixels), std::end(Pixels), std::uint8_t{1});
  Palette[1][0] = Palette[1][1] = Palette[1][2] = 16;  // 65 in 8 bits
  Palette[2][0] = 63;                                  // 255, 0, 0: xterm's bright red
  const Frame F{Pixels, Palette};
  for (const bool Dither : {false, true}) {
    InkMap Inks(ColourDepth::Xterm16, Dither);
    std::vector<CellColours> Cells;
    ScaleFrame(F, 320, 100, Inks, Cells);
    int Grey = 0, Black = 0;
    for (const CellColours& C : Cells)
      for (const Ink I : {C.Upper, C.Lower}) {
        Grey += I == 8;
        Black += I == 0;
      }
    EXPECT_EQ(Grey + Black, 64000) << "only grey and black";
    // 65 is nearest the grey, 62 / 127 of the way from it to black: eight
    // of the sixteen thresholds lie below that.
    EXPECT_EQ(Grey, Dither ? 32000 : 64000) << (Dither ? "dithered" : "plain");
  }
  std::fill(std::begin(Pixels), std::end(Pixels), std::uint8_t{2});
  InkMap Inks(ColourDepth::Xterm16, true);
  std::vector<CellColours> Cells;
  ScaleFrame(F, 107, 40, Inks, Cells);
  for (const CellColours& C : Cells) ASSERT_EQ(C, (CellColours{9, 9}));
}

}  // namespace
