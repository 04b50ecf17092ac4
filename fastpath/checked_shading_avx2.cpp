// One pass of the checked shading, eight pixels at a time in single
// precision. Its five decisions follow the rows of the table in
// fastpath/README.md, each against the threshold CheckedConstantsOf worked
// out for the batch; a visible pixel that one of them leaves unsettled is
// listed for the per-pixel code.
//
// The work is split in passes over the batch, so that the long chain of
// each group of eight (two divisions, then the cell, the lookup, the light
// term's square root and division) overlaps with those of other groups
// instead of each waiting for its own.
//
// Compiled with -mavx2 alone, and for the same reasons as exact_avx2.cpp it
// includes nothing from shared headers but data declarations.
#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "fastpath/checked_shading.h"
#include "scene/records.h"

namespace {

using F8 = __m256;

F8 Set(float x) { return _mm256_set1_ps(x); }
F8 Add(F8 a, F8 b) { return _mm256_add_ps(a, b); }
F8 Sub(F8 a, F8 b) { return _mm256_sub_ps(a, b); }
F8 Mul(F8 a, F8 b) { return _mm256_mul_ps(a, b); }
F8 Div(F8 a, F8 b) { return _mm256_div_ps(a, b); }
F8 Min(F8 a, F8 b) { return _mm256_min_ps(a, b); }
F8 Max(F8 a, F8 b) { return _mm256_max_ps(a, b); }
F8 Abs(F8 a) { return _mm256_andnot_ps(_mm256_set1_ps(-0.0f), a); }
F8 Gt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GT_OQ); }
F8 Ge(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_GE_OQ); }
F8 Lt(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LT_OQ); }
F8 Le(F8 a, F8 b) { return _mm256_cmp_ps(a, b, _CMP_LE_OQ); }
F8 And(F8 a, F8 b) { return _mm256_and_ps(a, b); }
F8 Or(F8 a, F8 b) { return _mm256_or_ps(a, b); }
F8 AndNot(F8 a, F8 b) { return _mm256_andnot_ps(a, b); }  // b and not a

F8 Load(const float* p) { return _mm256_loadu_ps(p); }

// OkrSim's rounding of x, where every value within the bound of x rounds
// the same way: x lies farther than the bound from every halfway point,
// |x - rint(x)| < 1/2 - bound (x - rint(x) is exact in floats). There the
// nearest integer is the rounding, whichever way halves would go.
struct Rounded {
  F8 Value, Sure;
};
Rounded Round(F8 x, F8 SureWithin) {
  const F8 I = _mm256_round_ps(x, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
  return {I, Lt(Abs(Sub(x, I)), SureWithin)};
}

// The Visible flags of eight pixels as one word: 0 when none is visible.
std::uint64_t VisibleFlags8(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, 8);
  return v;
}

// The byte mask of each set of eight lanes: 0xFF in byte k where bit k is set.
struct ByteMasks {
  std::uint64_t Of[256];
  constexpr ByteMasks() : Of{} {
    for (int b = 0; b < 256; ++b)
      for (int k = 0; k < 8; ++k)
        if (b >> k & 1) Of[b] |= std::uint64_t{0xFF} << (8 * k);
  }
};
constexpr ByteMasks kByteMasks;

// What each pass over the batch leaves for the next, per group of eight
// pixels.
struct Group {
  F8 Xe, Ye, Ze;      // the eye-space point
  F8 Dot, DlSquared;  // for the light term
  F8 Level;           // the dimmed level
  F8 Probe;           // the lanes that look their cell up
  F8 SureShadow,
      SureLight;  // a cell value at or above SureShadow shadows surely, below SureLight lights
  alignas(32) std::int32_t Cell[8];  // the light-buffer cell, then its value
  // For the lanes of Doubt: the steps from Cell to the other candidate
  // cells (0 along an axis whose rounding is settled), and the greatest
  // value among the candidates, Cell then holding the least.
  alignas(32) std::int32_t StepX[8], StepY[8], Most[8];
  int First;      // the group's first pixel
  int Sure;       // the lanes whose level and probe are settled
  int Doubt;      // the lanes whose cell alone is unsettled, with every candidate probed
  bool Lit;       // false: the light term is surely 0 in every lane
  bool AnyProbe;  // some lane looks its cell up
};

float LeastLane(F8 a) {
  alignas(32) float Lanes[8];
  _mm256_store_ps(Lanes, a);
  float Least = Lanes[0];
  for (int k = 1; k < 8; ++k) Least = Lanes[k] < Least ? Lanes[k] : Least;
  return Least;
}

}  // namespace

CheckedLeast CheckedPassAvx2(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                             std::uint8_t* Frame) {
  const int n = B.Count;
  const F8 KA = Set(K.KA), KB = Set(K.KB), RFokus = Set(K.RFokus);
  const F8 E00 = Set(K.EtoL[0][0]), E10 = Set(K.EtoL[1][0]), E20 = Set(K.EtoL[2][0]),
           E30 = Set(K.EtoL[3][0]);
  const F8 E01 = Set(K.EtoL[0][1]), E11 = Set(K.EtoL[1][1]), E21 = Set(K.EtoL[2][1]),
           E31 = Set(K.EtoL[3][1]);
  const F8 E02 = Set(K.EtoL[0][2]), E12 = Set(K.EtoL[1][2]), E22 = Set(K.EtoL[2][2]),
           E32 = Set(K.EtoL[3][2]);
  const F8 XeL = Set(K.XeLight), YeL = Set(K.YeLight), ZeL = Set(K.ZeLight);
  const F8 A = Set(K.A), Bn = Set(K.B), C = Set(K.C);
  const F8 FL = Set(K.FokusL), KLA = Set(K.KLA);
  const F8 InLo = Set(K.SurelyInLow), InHi = Set(K.SurelyInHigh);
  const F8 OutLo = Set(K.SurelyOutLow), OutHi = Set(K.SurelyOutHigh);
  const F8 ShadowOffset = Set(K.SureShadowOffset), LightOffset = Set(K.SureLightOffset);
  const F8 L0e5 = Set(K.Level0x100000), C1e5 = Set(100000), C5e5 = Set(500000);
  // The light buffer's centre, its size, and the last cell the shadow test
  // looks up; the screen's centre column.
  const F8 Zero = Set(0), One = Set(1), C63 = Set(63), C150 = Set(kLightCentre),
           C298 = Set(kLightLast - 1), C300 = Set(kLightSize), C160 = Set(kScreenCentreX),
           Top = Set(65535);
  const F8 LevelWithin = Set(K.LevelSureWithin), CellXWithin = Set(K.CellXSureWithin),
           CellYWithin = Set(K.CellYSureWithin), LightTermWithin = Set(K.LightTermSureWithin);
  const F8 UnlitBelow = Set(K.SurelyUnlitBelow), RGB = Set(K.RGB);
  const F8 AllOnes = _mm256_castsi256_ps(_mm256_set1_epi32(-1));
  F8 ZlLeast = Set(3.0e38f), DlSquaredLeast = ZlLeast;

  // The eye-space point as the per-pixel code rebuilds it, and the
  // numerator of the angle factor.
  Group Groups[PixelBatch::kSize / 8];
  int Count = 0;
  for (int i = 0; i < n; i += 8) {
    if (VisibleFlags8(B.Visible + i) == 0) continue;
    Group& G = Groups[Count++];
    G.First = i;
    const F8 Ze = Div(KA, Add(Load(B.HF + i), KB)), ZeF = Mul(Ze, RFokus);
    const F8 Xe = Mul(Sub(Load(B.XstF + i), C160), ZeF);
    const F8 Ye = Mul(Load(B.RowF + i), ZeF);
    G.Xe = Xe, G.Ye = Ye, G.Ze = Ze;
    const F8 DX = Sub(Xe, XeL), DY = Sub(Ye, YeL), DZ = Sub(Ze, ZeL);
    G.Dot = Add(Add(Mul(A, DX), Mul(Bn, DY)), Mul(C, DZ));
    G.DlSquared = Add(Add(Mul(DX, DX), Mul(DY, DY)), Mul(DZ, DZ));
    // Where Dot is surely below 0, so is CosL: F is 0 and so is the light
    // term, in shadow or not. A group with all its lanes so needs nothing
    // but its level.
    G.Lit = _mm256_movemask_ps(Lt(G.Dot, UnlitBelow)) != 0xFF;
    DlSquaredLeast = Min(G.DlSquared, DlSquaredLeast);
  }

  // 1. The dimmed level; 2. and 3. the light-buffer cell and whether it is
  // probed; and the bounds of 4. for the cell value.
  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    const F8 Xe = G.Xe, Ye = G.Ye, Ze = G.Ze;
    const Rounded Level =
        Round(Div(L0e5, Add(Add(Add(Mul(Xe, Xe), Mul(Ye, Ye)), Mul(Ze, Ze)), C1e5)), LevelWithin);
    G.Level = Level.Value;
    G.AnyProbe = false;
    if (!G.Lit) {
      G.Sure = _mm256_movemask_ps(Level.Sure);
      continue;
    }
    const F8 Xl = Add(Add(Add(Mul(Xe, E00), Mul(Ye, E10)), Mul(Ze, E20)), E30);
    const F8 Yl = Add(Add(Add(Mul(Xe, E01), Mul(Ye, E11)), Mul(Ze, E21)), E31);
    const F8 Zl = Add(Add(Add(Mul(Xe, E02), Mul(Ye, E12)), Mul(Ze, E22)), E32);
    ZlLeast = Min(Zl, ZlLeast);
    const F8 Rz = Div(One, Zl), Ratio = Mul(FL, Rz);
    const F8 Xc = Add(Mul(Xl, Ratio), C150), Yc = Sub(C150, Mul(Yl, Ratio));
    const Rounded X = Round(Xc, CellXWithin);
    const Rounded Y = Round(Yc, CellYWithin);
    const F8 InX = And(Ge(X.Value, One), Le(X.Value, C298));
    const F8 InY = And(Ge(Y.Value, One), Le(Y.Value, C298));
    const F8 InZ = And(Ge(Zl, InLo), Le(Zl, InHi)), OutZ = Or(Lt(Zl, OutLo), Gt(Zl, OutHi));
    const F8 Probe = And(And(InX, InY), InZ);
    G.Probe = Probe;
    G.AnyProbe = _mm256_movemask_ps(Probe) != 0;
    // The probe is settled when both cell coordinates are and the depth
    // lies surely within range, or when it lies surely outside.
    const F8 SureProbe = Or(And(And(X.Sure, Y.Sure), InZ), OutZ);
    G.Sure = _mm256_movemask_ps(And(Level.Sure, SureProbe));
    // A cell coordinate that is not settled rounds either to its nearest
    // integer or to the one beyond it on the side of its value: the bound
    // is under 1/4, so the true value lies within twice the bound of the
    // halfway point between them. Where the level is settled, the depth
    // lies surely in range and every candidate cell is probed, the shadow
    // test is settled if all the candidates' values fall on the same side
    // of it. Where both candidates of one coordinate lie outside the
    // buffer, no candidate cell is probed: the point is surely not in
    // shadow.
    const int Open = _mm256_movemask_ps(AndNot(SureProbe, Level.Sure));
    G.Doubt = 0;
    if (Open != 0) {
      const F8 Sign = Set(-0.0f);
      const F8 Sx = AndNot(X.Sure, Or(One, And(Sign, Sub(Xc, X.Value))));
      const F8 Sy = AndNot(Y.Sure, Or(One, And(Sign, Sub(Yc, Y.Value))));
      const F8 Xo = Add(X.Value, Sx), Yo = Add(Y.Value, Sy);
      const F8 InXo = And(Ge(Xo, One), Le(Xo, C298)), InYo = And(Ge(Yo, One), Le(Yo, C298));
      const F8 Outside = Or(AndNot(Or(InX, InXo), AllOnes), AndNot(Or(InY, InYo), AllOnes));
      G.Sure |= Open & _mm256_movemask_ps(Outside);
      G.Doubt = _mm256_movemask_ps(AndNot(And(X.Sure, Y.Sure), And(Level.Sure, Probe))) &
                _mm256_movemask_ps(And(InXo, InYo));
      _mm256_store_si256(reinterpret_cast<__m256i*>(G.StepX), _mm256_cvttps_epi32(Sx));
      _mm256_store_si256(reinterpret_cast<__m256i*>(G.StepY), _mm256_cvttps_epi32(Mul(Sy, C300)));
    }
    // Cells 1..298 of rows 1..298 where the probe holds, else cell 0
    // (exact in floats, below 2^24).
    _mm256_store_si256(reinterpret_cast<__m256i*>(G.Cell),
                       _mm256_cvttps_epi32(And(Probe, Add(Mul(Y.Value, C300), X.Value))));
    // Only the upper clamp of OkrSimU matters: a code at or below 0
    // shadows like 0, and a bound below 0 shadows every cell surely and
    // lights none.
    const F8 Q = Mul(KLA, Rz);
    G.SureShadow = Min(Add(Q, ShadowOffset), Top);
    G.SureLight = Min(Add(Q, LightOffset), Top);
  }

  // The lookups, each group's eight at once.
  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    if (!G.AnyProbe) continue;
    if (G.Doubt == 0) {
      for (int k = 0; k < 8; ++k) G.Cell[k] = K.LBuffer[G.Cell[k]];
      continue;
    }
    // The two or four candidate cells of each doubtful lane (the same
    // cell twice along a settled axis): their least and greatest values.
    for (int k = 0; k < 8; ++k) {
      const int c = G.Cell[k];
      int Lo = K.LBuffer[c], Hi = Lo;
      if (G.Doubt >> k & 1) {
        const int dx = G.StepX[k], dy = G.StepY[k];
        const int Others[3] = {K.LBuffer[c + dx], K.LBuffer[c + dy], K.LBuffer[c + dx + dy]};
        for (const int v : Others) Lo = v < Lo ? v : Lo, Hi = v > Hi ? v : Hi;
      }
      G.Cell[k] = Lo;
      G.Most[k] = Hi;
    }
  }

  // 4. The shadow test, 5. the light term where it counts, and the indices.
  int* Unsure = W.Unsure;
  int Unsures = 0;
  const __m128i Ramp = _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7);
  for (int g = 0; g < Count; ++g) {
    const Group& G = Groups[g];
    int Sure = G.Sure;
    F8 Index = Add(RGB, G.Level);
    if (G.Lit) {
      F8 Shadow = Zero;
      if (G.AnyProbe) {
        const F8 Stored =
            _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(G.Cell)));
        const F8 Dark = Ge(Stored, G.SureShadow), Bright = Lt(Stored, G.SureLight);
        Shadow = And(G.Probe, Dark);
        Sure &= _mm256_movemask_ps(Or(AndNot(G.Probe, AllOnes), Or(Dark, Bright)));
        if (G.Doubt != 0) {
          // A doubtful lane is settled when its least candidate shadows
          // surely or its greatest lights surely; Stored is the least, so
          // Shadow holds the lane's outcome, and one that may turn out lit
          // keeps the group from skipping the light term.
          const F8 Most =
              _mm256_cvtepi32_ps(_mm256_load_si256(reinterpret_cast<const __m256i*>(G.Most)));
          Sure |= G.Doubt & _mm256_movemask_ps(Or(Dark, Lt(Most, G.SureLight)));
        }
      }
      // A point in shadow keeps its level: a group all in shadow skips the
      // light term.
      if (_mm256_movemask_ps(Shadow) != 0xFF) {
        const F8 Frac = Div(Mul(Max(G.Dot, Zero), C5e5),
                            Mul(_mm256_sqrt_ps(G.DlSquared), Add(G.DlSquared, C5e5)));
        const Rounded Lit = Round(Mul(Sub(C63, G.Level), Frac), LightTermWithin);
        Index = Add(Index, AndNot(Shadow, Lit.Value));
        Sure &= _mm256_movemask_ps(Or(Shadow, Lit.Sure));
      }
    }
    // The low bytes of the eight indices.
    const __m256i Words = _mm256_and_si256(_mm256_cvttps_epi32(Index), _mm256_set1_epi32(0xFF));
    const __m128i Packed =
        _mm_packus_epi32(_mm256_castsi256_si128(Words), _mm256_extracti128_si256(Words, 1));
    const std::uint64_t Bytes =
        static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_packus_epi16(Packed, Packed)));
    const int i = G.First;
    const __m128i Visible = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(B.Visible + i));
    const int Shown = _mm_movemask_epi8(_mm_cmpgt_epi8(Visible, _mm_setzero_si128())) & 0xFF;
    const int Write = Shown & Sure;
    const __m128i Offsets = _mm_loadu_si128(reinterpret_cast<const __m128i*>(B.Offset + i));
    const __m128i Apart = _mm_sub_epi16(Offsets, _mm_set1_epi16(static_cast<short>(B.Offset[i])));
    if (_mm_movemask_epi8(_mm_cmpeq_epi16(Apart, Ramp)) == 0xFFFF) {
      // Eight pixels side by side: one store, the bytes of the lanes not
      // written kept as they are. Blending every time costs less than a
      // branch on whether all eight are written, which the processor
      // cannot foresee.
      std::uint64_t Old;
      std::memcpy(&Old, Frame + B.Offset[i], 8);
      const std::uint64_t Mask = kByteMasks.Of[Write];
      const std::uint64_t New = (Old & ~Mask) | (Bytes & Mask);
      std::memcpy(Frame + B.Offset[i], &New, 8);
    } else {
      // Each lane's byte to its pixel, or to a spare byte where it is not
      // written.
      std::uint8_t Spare;
      for (int k = 0; k < 8; ++k) {
        std::uint8_t* To = Write >> k & 1 ? Frame + B.Offset[i + k] : &Spare;
        *To = static_cast<std::uint8_t>(Bytes >> (8 * k));
      }
    }
    for (int Bits = Shown & ~Sure; Bits != 0; Bits &= Bits - 1)
      Unsure[Unsures++] = i + __builtin_ctz(static_cast<unsigned>(Bits));
  }
  W.Unsures = Unsures;
  return {LeastLane(ZlLeast), LeastLane(DlSquaredLeast)};
}
