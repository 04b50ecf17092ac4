// The colours of the picture as the terminal is told them: an Ink is a
// 24-bit colour 0xRRGGBB, or the number of a colour of the terminal's own
// palette (16..255 of xterm's 256, or 0..15 of the 16), by the depth drawn
// with (colour_depth.h).
//
// For a palette the nearest colour is taken by a weighted distance in RGB,
// 2 dR^2 + 4 dG^2 + 3 dB^2: the eye tells greens apart best and reds least
// in the dark half of the range, where most of the shaded figure lies (these
// are the weights of the "red mean" approximation of perceived difference
// there). Fixed weights keep the distance a sum over the three channels, so
// the nearest colour of the 6x6x6 cube is the nearest level in each channel,
// found at once for any colour, averaged ones included.
#pragma once

#include <array>
#include <cstdint>

#include "host/terminal/colour_depth.h"

struct Rgb {
  std::uint8_t R, G, B;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

using Ink = std::uint32_t;

// The weighted distance above, squared.
int ColourDistance(Rgb A, Rgb B);

// The nearest colour of xterm's 256 among the 6x6x6 cube (16..231, levels
// 0, 95, 135, 175, 215, 255) and the grey ramp (232..255, 8 + 10 k); the
// cube on a tie. The first 16 are left out: every terminal and theme sets
// those as it likes.
Ink NearestXterm256(Rgb C);

// The 4x4 Bayer matrix of ordered dithering, thresholds 0..15.
extern const std::uint8_t kBayer4[4][4];

// The 16 colours assumed: xterm's defaults (its X resources color0..15),
// and the Linux console's, which are the VGA text palette.
extern const Rgb kXterm16[16];
extern const Rgb kConsole16[16];

// The nearest of the first Count colours of Table (the first one on a tie).
Ink NearestOf(Rgb C, const Rgb* Table, int Count);

// The colour an ink stands for at Depth (for 24-bit colour the ink itself).
Rgb InkColour(ColourDepth Depth, Ink I);

// The inks of one depth: those of the frame's 256 palette colours worked out
// once, and those of averaged colours on demand. A cell shows its halves as
// a half block in one colour on another, the background; the Linux console
// shows no bright background (100-107 come out as 40-47), so a cell there
// can hold one bright half, in front, but not two different ones: the lower
// of those takes the nearest of the 8 dark colours instead (Dark).
//
// With ordered dithering (Dither) a colour C between two of the palette's
// shows as a fine pattern of both: P, its nearest colour, and Q, the
// nearest colour to 2 C - P (P mirrored through C, clamped to 0..255), the
// next one along C's error. C lies a share A of the way from P to Q (its
// projection on the line from P to Q, by the weighted distance's weights),
// and a half cell at (X, Y) takes Q where A is above the threshold of the
// 4x4 Bayer matrix there, (B + 1/2) / 16, else P: so in about a share A of
// the places.
class InkMap {
 public:
  explicit InkMap(ColourDepth Depth, bool Dither = false)
      : Depth_(Depth), Dither_(Dither && Depth != ColourDepth::Direct) {}
  ColourDepth Depth() const { return Depth_; }
  bool Dithers() const { return Dither_; }

  // Takes the frame's palette (6-bit components); the inks are worked out
  // again only when it differs from the last one.
  void UsePalette(const std::uint8_t (*Palette)[3]);

  // A palette colour as shown in 8-bit colour, its ink, and its ink as a
  // background that must be dark.
  Rgb Colour(int Index) const { return Colour_[Index]; }
  Ink Of(int Index) const { return Of_[Index]; }
  Ink Dark(int Index) const { return Dark_[Index]; }
  // Any colour's. The nearest colours of the averages the last frames had
  // are remembered, so that a frame costs about what it cost in 24-bit colour.
  Ink OfColour(Rgb C) {
    if (Depth_ == ColourDepth::Direct) return Ink{C.R} << 16 | Ink{C.G} << 8 | C.B;
    return Remember(C);
  }
  Ink DarkOf(Rgb C) const;
  // The ink of C dithered at half cell (X, Y).
  Ink Dithered(Rgb C, int X, int Y);
  // Whether one cell can show Upper over Lower.
  bool CanPair(Ink Upper, Ink Lower) const {
    return Depth_ != ColourDepth::Console16 || Upper < 8 || Lower < 8 || Upper == Lower;
  }

 private:
  Ink Nearest(Rgb C) const;
  Ink Remember(Rgb C);

  ColourDepth Depth_;
  bool Dither_;
  bool Known_ = false;
  std::uint8_t Palette_[256][3] = {};
  Rgb Colour_[256] = {};
  Ink Of_[256] = {}, Dark_[256] = {};
  // A colour's ink, at the place its hash gives; Key is 1 << 24 | 0xRRGGBB.
  struct Remembered {
    std::uint32_t Key;
    Ink Value;
  };
  std::array<Remembered, 4096> Remembered_{};
  // A colour's two inks for dithering and its share of the way from P to
  // Q, Share / Whole (Whole 0: P alone).
  struct Mix {
    std::uint32_t Key;
    Ink P, Q;
    int Share, Whole;
  };
  Mix MixOf(Rgb C);
  std::array<Mix, 4096> Mixes_{};
};
