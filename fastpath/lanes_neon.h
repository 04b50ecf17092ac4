// The lane packs of the NEON kernels (the *_neon.cpp files): what the
// kernel templates ask of them, in the 128-bit NEON instructions of 64-bit
// ARM, which every such processor has.
//
// Where the x86 instructions that the templates were first written for
// give an answer of their own, these give the same one: Min(a, b) is
// a < b ? a : b and Max(a, b) is a > b ? a : b, their second operand when
// unordered, where NEON's min and max would give NaN. Conversions to
// integers saturate here; every one below meets only whole numbers within
// the range it converts to (each template says why), where both agree.
#pragma once

#include <arm_neon.h>

#include <cstdint>

namespace neon_lanes {

// Bit k set where lane k of m is set.
inline int LaneBits(uint16x8_t m) {
  const uint16x8_t Weights = {1, 2, 4, 8, 16, 32, 64, 128};
  return vaddvq_u16(vandq_u16(m, Weights));
}
inline int LaneBits(uint32x4_t m) {
  const uint32x4_t Weights = {1, 2, 4, 8};
  return static_cast<int>(vaddvq_u32(vandq_u32(m, Weights)));
}
inline int LaneBits(uint64x2_t m) {
  return static_cast<int>((vgetq_lane_u64(m, 0) & 1) | (vgetq_lane_u64(m, 1) & 2));
}

// Two doubles, for the exact kernels (fastpath/exact_kernel.h).
struct Exact {
  using V = float64x2_t;
  using M = uint64x2_t;
  static constexpr int kLanes = 2;
  static constexpr bool kFloorAll = true;
  static V Set(double x) { return vdupq_n_f64(x); }
  static V Load(const double* p) { return vld1q_f64(p); }
  static V Add(V a, V b) { return vaddq_f64(a, b); }
  static V Sub(V a, V b) { return vsubq_f64(a, b); }
  static V Mul(V a, V b) { return vmulq_f64(a, b); }
  static V Div(V a, V b) { return vdivq_f64(a, b); }
  static V Sqrt(V a) { return vsqrtq_f64(a); }
  static V Min(V a, V b) { return vbslq_f64(vcltq_f64(a, b), a, b); }
  static V Max(V a, V b) { return vbslq_f64(vcgtq_f64(a, b), a, b); }
  static M Gt(V a, V b) { return vcgtq_f64(a, b); }
  static M Lt(V a, V b) { return vcltq_f64(a, b); }
  static M Ge(V a, V b) { return vcgeq_f64(a, b); }
  static M Le(V a, V b) { return vcleq_f64(a, b); }
  static M Unordered(V a, V b) {
    const M Ordered = vandq_u64(vceqq_f64(a, a), vceqq_f64(b, b));
    return vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(Ordered)));
  }
  static M And(M a, M b) { return vandq_u64(a, b); }
  static V Keep(M m, V a) { return vreinterpretq_f64_u64(vandq_u64(m, vreinterpretq_u64_f64(a))); }
  static bool Any(M m) { return vmaxvq_u32(vreinterpretq_u32_u64(m)) != 0; }
  static bool All(M m) { return vminvq_u32(vreinterpretq_u32_u64(m)) != 0; }
  static bool AnyVisible(const std::uint8_t* v) { return (v[0] | v[1]) != 0; }
  static bool AllVisible(const std::uint8_t* v) { return (v[0] & v[1]) != 0; }
  static double MinLane(V a) {
    const double a0 = vgetq_lane_f64(a, 0), a1 = vgetq_lane_f64(a, 1);
    return a0 < a1 ? a0 : a1;
  }
  static double MaxLane(V a) {
    const double a0 = vgetq_lane_f64(a, 0), a1 = vgetq_lane_f64(a, 1);
    return a0 > a1 ? a0 : a1;
  }
  static void Store(double* p, V a) { vst1q_f64(p, a); }
  static void StoreMask(double* p, M m) { vst1q_f64(p, vreinterpretq_f64_u64(m)); }
  static M LoadMask(const double* p) { return vreinterpretq_u64_f64(vld1q_f64(p)); }
  static V Select(M m, V t, V f) { return vbslq_f64(m, t, f); }
  static V Trunc(V a) { return vrndq_f64(a); }
  static V Floor(V a) { return vrndmq_f64(a); }
  // Whole numbers within 32 bits.
  static int32x2_t Int32(V a) { return vmovn_s64(vcvtq_s64_f64(a)); }
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    const int32x2_t i = Int32(Index);
    const float64x2_t Pair = {static_cast<double>(Cells[vget_lane_s32(i, 0)]),
                              static_cast<double>(Cells[vget_lane_s32(i, 1)])};
    return Pair;
  }
  static void StoreInt32(V a, std::int32_t* Out) { vst1_s32(Out, Int32(a)); }
  // The low bytes of two whole numbers, to Out[0] and Out[1].
  static void StoreBytes(V a, std::uint8_t* Out) {
    const int32x2_t i = Int32(a);
    Out[0] = static_cast<std::uint8_t>(vget_lane_s32(i, 0) & 0xFF);
    Out[1] = static_cast<std::uint8_t>(vget_lane_s32(i, 1) & 0xFF);
  }
  // a holds whole numbers 0..65535.
  static void MaxUint16(V a, std::uint16_t* Cell) {
    const int32x2_t i = Int32(a);
    const auto u0 = static_cast<std::uint16_t>(vget_lane_s32(i, 0));
    const auto u1 = static_cast<std::uint16_t>(vget_lane_s32(i, 1));
    if (Cell[0] < u0) Cell[0] = u0;
    if (Cell[1] < u1) Cell[1] = u1;
  }
  // a holds whole numbers 0..65535.
  static void StoreUint16(V a, std::uint16_t* Out) {
    const int32x2_t i = Int32(a);
    Out[0] = static_cast<std::uint16_t>(vget_lane_s32(i, 0));
    Out[1] = static_cast<std::uint16_t>(vget_lane_s32(i, 1));
  }
};

// Eight floats in two registers, for the checked shading
// (fastpath/checked_kernel.h); a mask is a float pack with every bit of a
// lane set or clear.
struct Checked {
  struct F {
    float32x4_t Lo, Hi;
  };
  static uint32x4_t U(float32x4_t a) { return vreinterpretq_u32_f32(a); }
  static float32x4_t Fl(uint32x4_t a) { return vreinterpretq_f32_u32(a); }
  static F Set(float x) { return {vdupq_n_f32(x), vdupq_n_f32(x)}; }
  static F AllOnes() { return {Fl(vdupq_n_u32(~0u)), Fl(vdupq_n_u32(~0u))}; }
  static F Load(const float* p) { return {vld1q_f32(p), vld1q_f32(p + 4)}; }
  static void Store(float* p, F a) {
    vst1q_f32(p, a.Lo);
    vst1q_f32(p + 4, a.Hi);
  }
  static F Add(F a, F b) { return {vaddq_f32(a.Lo, b.Lo), vaddq_f32(a.Hi, b.Hi)}; }
  static F Sub(F a, F b) { return {vsubq_f32(a.Lo, b.Lo), vsubq_f32(a.Hi, b.Hi)}; }
  static F Mul(F a, F b) { return {vmulq_f32(a.Lo, b.Lo), vmulq_f32(a.Hi, b.Hi)}; }
  static F Div(F a, F b) { return {vdivq_f32(a.Lo, b.Lo), vdivq_f32(a.Hi, b.Hi)}; }
  static F Sqrt(F a) { return {vsqrtq_f32(a.Lo), vsqrtq_f32(a.Hi)}; }
  static F Min(F a, F b) {
    return {vbslq_f32(vcltq_f32(a.Lo, b.Lo), a.Lo, b.Lo),
            vbslq_f32(vcltq_f32(a.Hi, b.Hi), a.Hi, b.Hi)};
  }
  static F Max(F a, F b) {
    return {vbslq_f32(vcgtq_f32(a.Lo, b.Lo), a.Lo, b.Lo),
            vbslq_f32(vcgtq_f32(a.Hi, b.Hi), a.Hi, b.Hi)};
  }
  static F Abs(F a) { return {vabsq_f32(a.Lo), vabsq_f32(a.Hi)}; }
  static F Nearest(F a) { return {vrndnq_f32(a.Lo), vrndnq_f32(a.Hi)}; }
  static F Gt(F a, F b) { return {Fl(vcgtq_f32(a.Lo, b.Lo)), Fl(vcgtq_f32(a.Hi, b.Hi))}; }
  static F Ge(F a, F b) { return {Fl(vcgeq_f32(a.Lo, b.Lo)), Fl(vcgeq_f32(a.Hi, b.Hi))}; }
  static F Lt(F a, F b) { return {Fl(vcltq_f32(a.Lo, b.Lo)), Fl(vcltq_f32(a.Hi, b.Hi))}; }
  static F Le(F a, F b) { return {Fl(vcleq_f32(a.Lo, b.Lo)), Fl(vcleq_f32(a.Hi, b.Hi))}; }
  static F And(F a, F b) {
    return {Fl(vandq_u32(U(a.Lo), U(b.Lo))), Fl(vandq_u32(U(a.Hi), U(b.Hi)))};
  }
  static F Or(F a, F b) {
    return {Fl(vorrq_u32(U(a.Lo), U(b.Lo))), Fl(vorrq_u32(U(a.Hi), U(b.Hi)))};
  }
  // b and not a.
  static F AndNot(F a, F b) {
    return {Fl(vbicq_u32(U(b.Lo), U(a.Lo))), Fl(vbicq_u32(U(b.Hi), U(a.Hi)))};
  }
  static int Bits(F m) { return LaneBits(U(m.Lo)) | LaneBits(U(m.Hi)) << 4; }
  // a holds whole numbers within 32 bits.
  static void StoreInt32(std::int32_t* Out, F a) {
    vst1q_s32(Out, vcvtq_s32_f32(a.Lo));
    vst1q_s32(Out + 4, vcvtq_s32_f32(a.Hi));
  }
  static F LoadInt32(const std::int32_t* In) {
    return {vcvtq_f32_s32(vld1q_s32(In)), vcvtq_f32_s32(vld1q_s32(In + 4))};
  }
  // The low bytes of eight whole numbers, lane k in byte k. Only the lanes
  // the pass writes need be right, and those hold indices 0..65535.
  static std::uint64_t LowBytes(F a) {
    const uint16x8_t Words = vcombine_u16(vmovn_u32(vreinterpretq_u32_s32(vcvtq_s32_f32(a.Lo))),
                                          vmovn_u32(vreinterpretq_u32_s32(vcvtq_s32_f32(a.Hi))));
    return vget_lane_u64(vreinterpret_u64_u8(vmovn_u16(Words)), 0);
  }
  // Bit k set where pixel k is visible.
  static int ShownBits(const std::uint8_t* Visible) {
    const uint8x8_t Weights = {1, 2, 4, 8, 16, 32, 64, 128};
    return vaddv_u8(vand_u8(vcgt_u8(vld1_u8(Visible), vdup_n_u8(0)), Weights));
  }
  // Whether the eight offsets follow one another.
  static bool SideBySide(const std::uint16_t* Offset) {
    const uint16x8_t Ramp = {0, 1, 2, 3, 4, 5, 6, 7};
    const uint16x8_t Apart = vsubq_u16(vld1q_u16(Offset), vdupq_n_u16(Offset[0]));
    return vminvq_u16(vceqq_u16(Apart, Ramp)) == 0xFFFF;
  }
};

// Four doubles in two registers, four 32-bit integers and eight 16-bit
// cells, for the closed-form runs and the depth tests
// (fastpath/run_values_kernel.h).
struct Runs {
  struct D {
    float64x2_t Lo, Hi;
  };
  using I = int32x4_t;
  using W = uint16x8_t;
  static D DSet(double x) { return {vdupq_n_f64(x), vdupq_n_f64(x)}; }
  static D DRamp() {
    const float64x2_t Lo = {0, 1}, Hi = {2, 3};
    return {Lo, Hi};
  }
  static D DAdd(D a, D b) { return {vaddq_f64(a.Lo, b.Lo), vaddq_f64(a.Hi, b.Hi)}; }
  static D DSub(D a, D b) { return {vsubq_f64(a.Lo, b.Lo), vsubq_f64(a.Hi, b.Hi)}; }
  static D DMul(D a, D b) { return {vmulq_f64(a.Lo, b.Lo), vmulq_f64(a.Hi, b.Hi)}; }
  static D DMin(D a, D b) { return {Exact::Min(a.Lo, b.Lo), Exact::Min(a.Hi, b.Hi)}; }
  static D DMax(D a, D b) { return {Exact::Max(a.Lo, b.Lo), Exact::Max(a.Hi, b.Hi)}; }
  static D DAbs(D a) { return {vabsq_f64(a.Lo), vabsq_f64(a.Hi)}; }
  static D DNearest(D a) { return {vrndnq_f64(a.Lo), vrndnq_f64(a.Hi)}; }
  // a >= b or unordered: the lanes where a < b does not hold.
  struct Mask {
    uint64x2_t Lo, Hi;
  };
  static Mask DNotLess(D a, D b) {
    const auto Not = [](uint64x2_t m) {
      return vreinterpretq_u64_u32(vmvnq_u32(vreinterpretq_u32_u64(m)));
    };
    return {Not(vcltq_f64(a.Lo, b.Lo)), Not(vcltq_f64(a.Hi, b.Hi))};
  }
  using DMask = Mask;
  static int DBits(Mask m) { return LaneBits(m.Lo) | LaneBits(m.Hi) << 2; }
  static Mask DOr(Mask a, Mask b) { return {vorrq_u64(a.Lo, b.Lo), vorrq_u64(a.Hi, b.Hi)}; }
  static bool DAny(Mask m) { return vmaxvq_u32(vreinterpretq_u32_u64(vorrq_u64(m.Lo, m.Hi))) != 0; }
  // a holds whole numbers within 32 bits.
  static I DToInt32(D a) {
    return vcombine_s32(vmovn_s64(vcvtq_s64_f64(a.Lo)), vmovn_s64(vcvtq_s64_f64(a.Hi)));
  }
  static I IAdd(I a, int b) { return vaddq_s32(a, vdupq_n_s32(b)); }
  // Lanes 0..3 from Low, 4..7 from High, rounded to float.
  static void StoreFloats(float* Out, D Low, D High) {
    vst1q_f32(Out, vcombine_f32(vcvt_f32_f64(Low.Lo), vcvt_f32_f64(Low.Hi)));
    vst1q_f32(Out + 4, vcombine_f32(vcvt_f32_f64(High.Lo), vcvt_f32_f64(High.Hi)));
  }
  // Eight floats of one value.
  using F8 = float32x4_t;
  static F8 FSet(float x) { return vdupq_n_f32(x); }
  static void FStore(float* Out, F8 a) {
    vst1q_f32(Out, a);
    vst1q_f32(Out + 4, a);
  }
  // Signed 32-bit to unsigned 16-bit, saturating at 0 and 65535.
  static W Codes(I Low, I High) { return vcombine_u16(vqmovun_s32(Low), vqmovun_s32(High)); }
  static W WSet(std::uint16_t x) { return vdupq_n_u16(x); }
  static W WRamp() {
    const W Ramp = {0, 1, 2, 3, 4, 5, 6, 7};
    return Ramp;
  }
  static W WAdd(W a, W b) { return vaddq_u16(a, b); }
  static W WLoad(const std::uint16_t* p) { return vld1q_u16(p); }
  static void WStore(std::uint16_t* p, W a) { vst1q_u16(p, a); }
  static W WLess(W a, W b) { return vcltq_u16(a, b); }
  static W WAnd(W a, W b) { return vandq_u16(a, b); }
  static W WAndNot(W a, W b) { return vbicq_u16(b, a); }  // b and not a
  static W WSelect(W m, W a, W b) { return vbslq_u16(m, a, b); }
  static W WMax(W a, W b) { return vmaxq_u16(a, b); }
  static W WAddSaturated(W a, W b) { return vqaddq_u16(a, b); }
  static W WEqual(W a, W b) { return vceqq_u16(a, b); }
  static bool WNone(W m) { return vmaxvq_u16(m) == 0; }
  // 1 in Visible[k] where lane k of m is set, else 0.
  static void StoreDrawn(std::uint8_t* Visible, W m) {
    vst1_u8(Visible, vmovn_u16(vandq_u16(m, vdupq_n_u16(1))));
  }
  // 1 in Visible[k] where lane k of m is clear, else 0.
  static void StoreUndrawn(std::uint8_t* Visible, W m) {
    vst1_u8(Visible, vmovn_u16(vbicq_u16(vdupq_n_u16(1), m)));
  }
  static int WBits(W m) { return LaneBits(m); }
};

// Four pixels in one 16-byte store, for the frame in 32-bit colour
// (fastpath/true_colour_kernel.h).
struct Colour {
  static void StoreFour(std::uint32_t* Out, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        std::uint32_t d) {
    const uint32x4_t Four = {a, b, c, d};
    vst1q_u32(Out, Four);
  }
};

}  // namespace neon_lanes
