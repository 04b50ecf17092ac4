#include "host/terminal/inks.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "pc/vga.h"

namespace {

constexpr int kCubeLevel[6] = {0, 95, 135, 175, 215, 255};
constexpr int kWeightR = 2, kWeightG = 4, kWeightB = 3;

// The cube level nearest each 8-bit value (the lower one on a tie).
constexpr std::array<std::uint8_t, 256> kNearestLevel = [] {
  std::array<std::uint8_t, 256> L{};
  for (int c = 0; c < 256; ++c) {
    int Best = 0;
    for (int i = 1; i < 6; ++i) {
      const int D = c - kCubeLevel[i], B = c - kCubeLevel[Best];
      if (D * D < B * B) Best = i;
    }
    L[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(Best);
  }
  return L;
}();

Ink Pack(Rgb C) { return Ink{C.R} << 16 | Ink{C.G} << 8 | C.B; }

Rgb Unpack(Ink I) {
  return {static_cast<std::uint8_t>(I >> 16), static_cast<std::uint8_t>(I >> 8),
          static_cast<std::uint8_t>(I)};
}

Rgb Grey(int k) {
  const auto v = static_cast<std::uint8_t>(8 + 10 * k);
  return {v, v, v};
}

}  // namespace

const Rgb kXterm16[16] = {{0, 0, 0},       {205, 0, 0},   {0, 205, 0},   {205, 205, 0},
                          {0, 0, 238},     {205, 0, 205}, {0, 205, 205}, {229, 229, 229},
                          {127, 127, 127}, {255, 0, 0},   {0, 255, 0},   {255, 255, 0},
                          {92, 92, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
const Rgb kConsole16[16] = {{0, 0, 0},     {170, 0, 0},    {0, 170, 0},    {170, 85, 0},
                            {0, 0, 170},   {170, 0, 170},  {0, 170, 170},  {170, 170, 170},
                            {85, 85, 85},  {255, 85, 85},  {85, 255, 85},  {255, 255, 85},
                            {85, 85, 255}, {255, 85, 255}, {85, 255, 255}, {255, 255, 255}};

const std::uint8_t kBayer4[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

int ColourDistance(Rgb A, Rgb B) {
  const int R = A.R - B.R, G = A.G - B.G, Bl = A.B - B.B;
  return kWeightR * R * R + kWeightG * G * G + kWeightB * Bl * Bl;
}

Ink NearestXterm256(Rgb C) {
  const int i = kNearestLevel[C.R], j = kNearestLevel[C.G], k = kNearestLevel[C.B];
  const Rgb Cube{static_cast<std::uint8_t>(kCubeLevel[i]), static_cast<std::uint8_t>(kCubeLevel[j]),
                 static_cast<std::uint8_t>(kCubeLevel[k])};
  // The weighted distance to a grey g is least at the weighted mean of the
  // channels, and grows with the distance from it: the ramp's nearest step
  // to that mean is the nearest grey. Its neighbours are checked too, so
  // that the rounding of the mean cannot pick the wrong one.
  const int Sum = kWeightR * C.R + kWeightG * C.G + kWeightB * C.B;
  constexpr int kWeights = kWeightR + kWeightG + kWeightB;
  // Doubling, adding 1 and halving rounds to the nearest step: for 100, 100, 100 Sum is 900, 828 *
  // 2 / 90 gives 18, and (18 + 1) / 2 gives step 9, grey 98.
  int Step = ((Sum - 8 * kWeights) * 2 / (10 * kWeights) + 1) / 2;
  int BestGrey = -1, GreyDistance = 0;
  for (int s = Step - 1; s <= Step + 1; ++s) {
    if (s < 0 || s > 23) continue;
    const int D = ColourDistance(C, Grey(s));
    if (BestGrey < 0 || D < GreyDistance) {
      BestGrey = s;
      GreyDistance = D;
    }
  }
  // A weighted mean of 253 or more puts all three steps past 23 and leaves BestGrey at -1; 232 - 1
  // is then 231, the cube's white, which the other return gives for such colours too.
  if (GreyDistance < ColourDistance(C, Cube)) return static_cast<Ink>(232 + BestGrey);
  return static_cast<Ink>(16 + 36 * i + 6 * j + k);
}

Ink NearestOf(Rgb C, const Rgb* Table, int Count) {
  int Best = 0;
  for (int n = 1; n < Count; ++n)
    if (ColourDistance(C, Table[n]) < ColourDistance(C, Table[Best])) Best = n;
  return static_cast<Ink>(Best);
}

Rgb InkColour(ColourDepth Depth, Ink I) {
  switch (Depth) {
    case ColourDepth::Direct: return Unpack(I);
    case ColourDepth::Xterm256:
      if (I >= 232) return Grey(static_cast<int>(I) - 232);
      if (I >= 16) {
        // Undoes 16 + 36 i + 6 j + k: ink 208 leaves n = 192, so levels 5, 2 and 0, the colour
        // 255, 135, 0.
        const int n = static_cast<int>(I) - 16;
        return {static_cast<std::uint8_t>(kCubeLevel[n / 36]),
                static_cast<std::uint8_t>(kCubeLevel[n / 6 % 6]),
                static_cast<std::uint8_t>(kCubeLevel[n % 6])};
      }
      return kXterm16[I & 15];
    case ColourDepth::Xterm16: return kXterm16[I & 15];
    case ColourDepth::Console16: return kConsole16[I & 15];
  }
  return {};
}

Ink InkMap::Remember(Rgb C) {
  // Bit 24 keeps the key of black from being 0, the key of an unused slot, so a fresh slot never
  // passes for a hit.
  const std::uint32_t Key = 1u << 24 | Pack(C);
  Remembered& R =
      Remembered_[(Key * 2654435761u) >> 20];  // the top 12 bits of a multiplicative hash
  // Colours that share a slot overwrite each other; that costs a new search but never gives a
  // wrong ink, since the whole key is compared.
  if (R.Key != Key) R = {Key, Nearest(C)};
  return R.Value;
}

Ink InkMap::Nearest(Rgb C) const {
  switch (Depth_) {
    case ColourDepth::Direct: return Pack(C);
    case ColourDepth::Xterm256: return NearestXterm256(C);
    case ColourDepth::Xterm16: return NearestOf(C, kXterm16, 16);
    case ColourDepth::Console16: return NearestOf(C, kConsole16, 16);
  }
  return 0;
}

Ink InkMap::DarkOf(Rgb C) const {
  // Only entries 0 to 7 are searched, so white becomes 7 here and not 15.
  if (Depth_ == ColourDepth::Console16) return NearestOf(C, kConsole16, 8);
  return Nearest(C);
}

InkMap::Mix InkMap::MixOf(Rgb C) {
  const std::uint32_t Key = 1u << 24 | Pack(C);
  Mix& M = Mixes_[(Key * 2654435761u) >> 20];
  if (M.Key == Key) return M;
  const Ink P = Remember(C);
  const Rgb Near = InkColour(Depth_, P);
  const auto Mirror = [](int c, int p) {
    return static_cast<std::uint8_t>(std::clamp(2 * c - p, 0, 255));
  };
  const Ink Q = Remember({Mirror(C.R, Near.R), Mirror(C.G, Near.G), Mirror(C.B, Near.B)});
  const Rgb Far = InkColour(Depth_, Q);
  const int Dot = kWeightR * (C.R - Near.R) * (Far.R - Near.R) +
                  kWeightG * (C.G - Near.G) * (Far.G - Near.G) +
                  kWeightB * (C.B - Near.B) * (Far.B - Near.B);
  M = {Key, P, Q, Dot, Q == P ? 0 : ColourDistance(Far, Near)};
  return M;
}

Ink InkMap::Dithered(Rgb C, int X, int Y) {
  const Mix M = MixOf(C);
  // Share / Whole above (B + 1/2) / 16.
  return 32 * static_cast<long long>(M.Share) >
                     (2 * kBayer4[Y & 3][X & 3] + 1) * static_cast<long long>(M.Whole) &&
                 M.Whole > 0
             ? M.Q
             : M.P;
}

void InkMap::UsePalette(const std::uint8_t (*Palette)[3]) {
  // Known_ makes the first call fill the tables even when the palette is all zero and so equals
  // the cleared Palette_: black at Xterm256 is ink 16, not the 0 that Of_ starts with.
  if (Known_ && std::memcmp(Palette_, Palette, sizeof Palette_) == 0) return;
  std::memcpy(Palette_, Palette, sizeof Palette_);
  for (int i = 0; i < 256; ++i) {
    Colour_[i] = {Expand6(Palette[i][0]), Expand6(Palette[i][1]), Expand6(Palette[i][2])};
    Of_[i] = Nearest(Colour_[i]);
    Dark_[i] = DarkOf(Colour_[i]);
  }
  Known_ = true;
}
