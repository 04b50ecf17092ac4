// One pass of the checked shading lane by lane in plain C++: the portable
// form of CheckedPassAvx2 (fastpath/checked_shading_avx2.cpp), in groups of
// eight lanes with the same float operations on the same operands, the
// same groups skipped and the same least values kept lane by lane, which
// the kernel checker holds it to. No path runs it.
#include <cmath>
#include <cstdint>

#include "fastpath/checked_shading.h"
#include "pc/screen_size.h"
#include "scene/records.h"

namespace {

constexpr int kLanes = 8;

// The vector instructions' rules: the second operand when unordered.
float Min(float a, float b) { return a < b ? a : b; }
float Max(float a, float b) { return a > b ? a : b; }

// Truncation with the vector instruction's answer (the least 32-bit
// integer) to a value beyond 32 bits or NaN.
std::int32_t Truncate(float x) {
  return x >= -2147483648.0f && x < 2147483648.0f ? static_cast<std::int32_t>(x) : INT32_MIN;
}

struct Rounded {
  float Value;
  bool Sure;
};
// The nearest whole number (ties to even, as the vector rounding), sure
// where x lies within SureWithin of it.
Rounded Round(float x, float SureWithin) {
  const float I = std::nearbyint(x);
  return {I, std::fabs(x - I) < SureWithin};
}

bool InCells(float c) { return c >= 1 && c <= kLightLast - 1; }

struct Group {
  float Xe[kLanes], Ye[kLanes], Ze[kLanes], Dot[kLanes], DlSquared[kLanes], Level[kLanes];
  float SureShadow[kLanes], SureLight[kLanes];
  bool Probe[kLanes];
  std::int32_t Cell[kLanes], StepX[kLanes], StepY[kLanes], Most[kLanes];
  int First, Sure, Doubt;
  bool Lit, AnyProbe;
};

float LeastLane(const float (&Lanes)[kLanes]) {
  float Least = Lanes[0];
  for (int k = 1; k < kLanes; ++k) Least = Lanes[k] < Least ? Lanes[k] : Least;
  return Least;
}

}  // namespace

CheckedLeast CheckedPassPortable(const CheckedConstants& K, const PixelBatch& B, ShadeScratch& W,
                                 std::uint8_t* Frame) {
  const int n = B.Count;
  float ZlLeast[kLanes], DlSquaredLeast[kLanes];
  for (int k = 0; k < kLanes; ++k) ZlLeast[k] = DlSquaredLeast[k] = 3.0e38f;

  // Over 60 KB: in static storage, like the renderer's other tables,
  // rather than on a stack that may be limited to less (ulimit -s 64).
  static Group Groups[PixelBatch::kSize / kLanes];
  int Count = 0;
  for (int i = 0; i < n; i += kLanes) {
    bool Any = false;
    for (int k = 0; k < kLanes; ++k) Any = Any || B.Visible[i + k] != 0;
    if (!Any) continue;
    Group& G = Groups[Count++];
    G.First = i;
    int Unlit = 0;
    for (int k = 0; k < kLanes; ++k) {
      const float Ze = K.KA / (B.HF[i + k] + K.KB), ZeF = Ze * K.RFokus;
      const float Xe = (B.XstF[i + k] - kScreenCentreX) * ZeF, Ye = B.RowF[i + k] * ZeF;
      G.Xe[k] = Xe, G.Ye[k] = Ye, G.Ze[k] = Ze;
      const float DX = Xe - K.XeLight, DY = Ye - K.YeLight, DZ = Ze - K.ZeLight;
      G.Dot[k] = K.A * DX + K.B * DY + K.C * DZ;
      G.DlSquared[k] = DX * DX + DY * DY + DZ * DZ;
      Unlit |= (G.Dot[k] < K.SurelyUnlitBelow) << k;
      DlSquaredLeast[k] = Min(G.DlSquared[k], DlSquaredLeast[k]);
    }
    G.Lit = Unlit != 0xFF;
  }

  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    G.AnyProbe = false;
    G.Sure = G.Doubt = 0;
    int Open = 0;
    Rounded Level[kLanes], X[kLanes], Y[kLanes];
    float Xc[kLanes], Yc[kLanes];
    bool InX[kLanes], InY[kLanes];
    for (int k = 0; k < kLanes; ++k) {
      const float Xe = G.Xe[k], Ye = G.Ye[k], Ze = G.Ze[k];
      Level[k] = Round(K.Level0x100000 / (Xe * Xe + Ye * Ye + Ze * Ze + 100000), K.LevelSureWithin);
      G.Level[k] = Level[k].Value;
      if (!G.Lit) {
        G.Sure |= Level[k].Sure << k;
        continue;
      }
      const float Xl = Xe * K.EtoL[0][0] + Ye * K.EtoL[1][0] + Ze * K.EtoL[2][0] + K.EtoL[3][0];
      const float Yl = Xe * K.EtoL[0][1] + Ye * K.EtoL[1][1] + Ze * K.EtoL[2][1] + K.EtoL[3][1];
      const float Zl = Xe * K.EtoL[0][2] + Ye * K.EtoL[1][2] + Ze * K.EtoL[2][2] + K.EtoL[3][2];
      ZlLeast[k] = Min(Zl, ZlLeast[k]);
      const float Rz = 1 / Zl, Ratio = K.FokusL * Rz;
      Xc[k] = Xl * Ratio + kLightCentre, Yc[k] = kLightCentre - Yl * Ratio;
      X[k] = Round(Xc[k], K.CellXSureWithin);
      Y[k] = Round(Yc[k], K.CellYSureWithin);
      InX[k] = InCells(X[k].Value), InY[k] = InCells(Y[k].Value);
      const bool InZ = K.DepthSurelyIn || (Zl >= K.SurelyInLow && Zl <= K.SurelyInHigh);
      const bool OutZ = !K.DepthSurelyIn && (Zl < K.SurelyOutLow || Zl > K.SurelyOutHigh);
      G.Probe[k] = InX[k] && InY[k] && InZ;
      G.AnyProbe = G.AnyProbe || G.Probe[k];
      const bool SureProbe = (X[k].Sure && Y[k].Sure && InZ) || OutZ;
      G.Sure |= (Level[k].Sure && SureProbe) << k;
      Open |= (!SureProbe && Level[k].Sure) << k;
      G.Cell[k] = Truncate(G.Probe[k] ? Y[k].Value * kLightSize + X[k].Value : 0.0f);
      const float Q = K.KLA * Rz;
      G.SureShadow[k] = Min(Q + K.SureShadowOffset, 65535);
      G.SureLight[k] = Min(Q + K.SureLightOffset, 65535);
    }
    if (!G.Lit || Open == 0) continue;
    // The other candidate cell along each unsettled coordinate: the one
    // beyond the nearest on the side of the value.
    for (int k = 0; k < kLanes; ++k) {
      const float Sx = X[k].Sure ? 0.0f : std::copysign(1.0f, Xc[k] - X[k].Value);
      const float Sy = Y[k].Sure ? 0.0f : std::copysign(1.0f, Yc[k] - Y[k].Value);
      const bool InXo = InCells(X[k].Value + Sx), InYo = InCells(Y[k].Value + Sy);
      const bool Outside = !(InX[k] || InXo) || !(InY[k] || InYo);
      G.Sure |= (Open >> k & 1 && Outside) << k;
      G.Doubt |= (!(X[k].Sure && Y[k].Sure) && Level[k].Sure && G.Probe[k] && InXo && InYo) << k;
      G.StepX[k] = Truncate(Sx);
      G.StepY[k] = Truncate(Sy * kLightSize);
    }
  }

  for (int g = 0; g < Count; ++g) {
    Group& G = Groups[g];
    if (!G.AnyProbe) continue;
    for (int k = 0; k < kLanes; ++k) {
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

  int Unsures = 0;
  for (int g = 0; g < Count; ++g) {
    const Group& G = Groups[g];
    int Sure = G.Sure;
    float Index[kLanes];
    bool Shadow[kLanes] = {};
    for (int k = 0; k < kLanes; ++k) Index[k] = K.RGB + G.Level[k];
    if (G.Lit) {
      bool AllShadow = true;
      for (int k = 0; k < kLanes; ++k) {
        if (G.AnyProbe) {
          const float Stored = static_cast<float>(G.Cell[k]);
          const bool Dark = Stored >= G.SureShadow[k], Bright = Stored < G.SureLight[k];
          Shadow[k] = G.Probe[k] && Dark;
          if (!(!G.Probe[k] || Dark || Bright)) Sure &= ~(1 << k);
          if (G.Doubt >> k & 1 && (Dark || static_cast<float>(G.Most[k]) < G.SureLight[k]))
            Sure |= 1 << k;
        }
        AllShadow = AllShadow && Shadow[k];
      }
      // A group all in shadow skips the light term.
      for (int k = 0; k < kLanes && !AllShadow; ++k) {
        const float DlSquared = G.DlSquared[k];
        const float Frac =
            Max(G.Dot[k], 0) * 500000 / (std::sqrt(DlSquared) * (DlSquared + 500000));
        const Rounded Lit = Round((63 - G.Level[k]) * Frac, K.LightTermSureWithin);
        Index[k] = Index[k] + (Shadow[k] ? 0.0f : Lit.Value);
        if (!(Shadow[k] || Lit.Sure)) Sure &= ~(1 << k);
      }
    }
    const int i = G.First;
    for (int k = 0; k < kLanes; ++k) {
      if (B.Visible[i + k] == 0) continue;
      if (Sure >> k & 1)
        Frame[B.Offset[i + k]] = static_cast<std::uint8_t>(Truncate(Index[k]) & 0xFF);
      else
        W.Unsure[Unsures++] = i + k;
    }
  }
  W.Unsures = Unsures;
  return {LeastLane(ZlLeast), LeastLane(DlSquaredLeast)};
}
