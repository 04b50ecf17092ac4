// The lane packs of the WebAssembly SIMD kernels (the *_wasm.cpp files):
// what the kernel templates ask of them, each in the instructions of
// 128-bit WebAssembly SIMD, which the whole module built for it runs.
//
// Where the x86 instructions that the templates were first written for
// give an answer of their own, these give the same one: Min(a, b) is
// a < b ? a : b and Max(a, b) is a > b ? a : b, their second operand when
// unordered (pmin and pmax with the operands swapped), where WebAssembly's
// min and max would give NaN. Conversions to integers saturate here;
// every one below meets only whole numbers within the range it converts to
// (each template says why), where both agree.
#pragma once

#include <wasm_simd128.h>

#include <cstdint>

namespace wasm_lanes {

// Two doubles, for the exact kernels (fastpath/exact_kernel.h).
struct Exact {
  using V = v128_t;
  using M = v128_t;
  static constexpr int kLanes = 2;
  static constexpr bool kFloorAll = true;
  static V Set(double x) { return wasm_f64x2_splat(x); }
  static V Load(const double* p) { return wasm_v128_load(p); }
  static V Add(V a, V b) { return wasm_f64x2_add(a, b); }
  static V Sub(V a, V b) { return wasm_f64x2_sub(a, b); }
  static V Mul(V a, V b) { return wasm_f64x2_mul(a, b); }
  static V Div(V a, V b) { return wasm_f64x2_div(a, b); }
  static V Sqrt(V a) { return wasm_f64x2_sqrt(a); }
  static V Min(V a, V b) { return wasm_f64x2_pmin(b, a); }
  static V Max(V a, V b) { return wasm_f64x2_pmax(b, a); }
  static M Gt(V a, V b) { return wasm_f64x2_gt(a, b); }
  static M Lt(V a, V b) { return wasm_f64x2_lt(a, b); }
  static M Ge(V a, V b) { return wasm_f64x2_ge(a, b); }
  static M Le(V a, V b) { return wasm_f64x2_le(a, b); }
  static M Unordered(V a, V b) { return wasm_v128_or(wasm_f64x2_ne(a, a), wasm_f64x2_ne(b, b)); }
  static M And(M a, M b) { return wasm_v128_and(a, b); }
  static V Keep(M m, V a) { return wasm_v128_and(m, a); }
  static bool Any(M m) { return wasm_v128_any_true(m); }
  static bool All(M m) { return wasm_i64x2_all_true(m); }
  static bool AnyVisible(const std::uint8_t* v) { return (v[0] | v[1]) != 0; }
  static bool AllVisible(const std::uint8_t* v) { return (v[0] & v[1]) != 0; }
  static double MinLane(V a) {
    const double a0 = wasm_f64x2_extract_lane(a, 0), a1 = wasm_f64x2_extract_lane(a, 1);
    return a0 < a1 ? a0 : a1;
  }
  static double MaxLane(V a) {
    const double a0 = wasm_f64x2_extract_lane(a, 0), a1 = wasm_f64x2_extract_lane(a, 1);
    return a0 > a1 ? a0 : a1;
  }
  static void Store(double* p, V a) { wasm_v128_store(p, a); }
  static void StoreMask(double* p, M m) { wasm_v128_store(p, m); }
  static M LoadMask(const double* p) { return wasm_v128_load(p); }
  static V Select(M m, V t, V f) { return wasm_v128_bitselect(t, f, m); }
  static V Trunc(V a) { return wasm_f64x2_trunc(a); }
  static V Floor(V a) { return wasm_f64x2_floor(a); }
  // Whole numbers within 32 bits, in lanes 0 and 1.
  static v128_t Int32(V a) { return wasm_i32x4_trunc_sat_f64x2_zero(a); }
  static V LoadCells(const std::uint16_t* Cells, V Index) {
    const v128_t i = Int32(Index);
    return wasm_f64x2_make(Cells[wasm_i32x4_extract_lane(i, 0)],
                           Cells[wasm_i32x4_extract_lane(i, 1)]);
  }
  static void StoreInt32(V a, std::int32_t* Out) { wasm_v128_store64_lane(Out, Int32(a), 0); }
  // The low bytes of two whole numbers, to Out[0] and Out[1].
  static void StoreBytes(V a, std::uint8_t* Out) {
    const v128_t i = Int32(a);
    Out[0] = static_cast<std::uint8_t>(wasm_i32x4_extract_lane(i, 0) & 0xFF);
    Out[1] = static_cast<std::uint8_t>(wasm_i32x4_extract_lane(i, 1) & 0xFF);
  }
  // a holds whole numbers 0..65535.
  static void MaxUint16(V a, std::uint16_t* Cell) {
    const v128_t i = Int32(a);
    const auto u0 = static_cast<std::uint16_t>(wasm_i32x4_extract_lane(i, 0));
    const auto u1 = static_cast<std::uint16_t>(wasm_i32x4_extract_lane(i, 1));
    if (Cell[0] < u0) Cell[0] = u0;
    if (Cell[1] < u1) Cell[1] = u1;
  }
  // a holds whole numbers 0..65535.
  static void StoreUint16(V a, std::uint16_t* Out) {
    const v128_t i = Int32(a);
    Out[0] = static_cast<std::uint16_t>(wasm_i32x4_extract_lane(i, 0));
    Out[1] = static_cast<std::uint16_t>(wasm_i32x4_extract_lane(i, 1));
  }
};

// Eight floats in two registers, for the checked shading
// (fastpath/checked_kernel.h); a mask is a float pack with every bit of a
// lane set or clear.
struct Checked {
  struct F {
    v128_t Lo, Hi;
  };
  static F Set(float x) { return {wasm_f32x4_splat(x), wasm_f32x4_splat(x)}; }
  static F AllOnes() { return {wasm_i32x4_splat(-1), wasm_i32x4_splat(-1)}; }
  static F Load(const float* p) { return {wasm_v128_load(p), wasm_v128_load(p + 4)}; }
  static void Store(float* p, F a) {
    wasm_v128_store(p, a.Lo);
    wasm_v128_store(p + 4, a.Hi);
  }
  static F Add(F a, F b) { return {wasm_f32x4_add(a.Lo, b.Lo), wasm_f32x4_add(a.Hi, b.Hi)}; }
  static F Sub(F a, F b) { return {wasm_f32x4_sub(a.Lo, b.Lo), wasm_f32x4_sub(a.Hi, b.Hi)}; }
  static F Mul(F a, F b) { return {wasm_f32x4_mul(a.Lo, b.Lo), wasm_f32x4_mul(a.Hi, b.Hi)}; }
  static F Div(F a, F b) { return {wasm_f32x4_div(a.Lo, b.Lo), wasm_f32x4_div(a.Hi, b.Hi)}; }
  static F Sqrt(F a) { return {wasm_f32x4_sqrt(a.Lo), wasm_f32x4_sqrt(a.Hi)}; }
  static F Min(F a, F b) { return {wasm_f32x4_pmin(b.Lo, a.Lo), wasm_f32x4_pmin(b.Hi, a.Hi)}; }
  static F Max(F a, F b) { return {wasm_f32x4_pmax(b.Lo, a.Lo), wasm_f32x4_pmax(b.Hi, a.Hi)}; }
  static F Abs(F a) { return {wasm_f32x4_abs(a.Lo), wasm_f32x4_abs(a.Hi)}; }
  static F Nearest(F a) { return {wasm_f32x4_nearest(a.Lo), wasm_f32x4_nearest(a.Hi)}; }
  static F Gt(F a, F b) { return {wasm_f32x4_gt(a.Lo, b.Lo), wasm_f32x4_gt(a.Hi, b.Hi)}; }
  static F Ge(F a, F b) { return {wasm_f32x4_ge(a.Lo, b.Lo), wasm_f32x4_ge(a.Hi, b.Hi)}; }
  static F Lt(F a, F b) { return {wasm_f32x4_lt(a.Lo, b.Lo), wasm_f32x4_lt(a.Hi, b.Hi)}; }
  static F Le(F a, F b) { return {wasm_f32x4_le(a.Lo, b.Lo), wasm_f32x4_le(a.Hi, b.Hi)}; }
  static F And(F a, F b) { return {wasm_v128_and(a.Lo, b.Lo), wasm_v128_and(a.Hi, b.Hi)}; }
  static F Or(F a, F b) { return {wasm_v128_or(a.Lo, b.Lo), wasm_v128_or(a.Hi, b.Hi)}; }
  // b and not a.
  static F AndNot(F a, F b) { return {wasm_v128_andnot(b.Lo, a.Lo), wasm_v128_andnot(b.Hi, a.Hi)}; }
  static int Bits(F m) {
    return static_cast<int>(wasm_i32x4_bitmask(m.Lo) | wasm_i32x4_bitmask(m.Hi) << 4);
  }
  // a holds whole numbers within 32 bits.
  static void StoreInt32(std::int32_t* Out, F a) {
    wasm_v128_store(Out, wasm_i32x4_trunc_sat_f32x4(a.Lo));
    wasm_v128_store(Out + 4, wasm_i32x4_trunc_sat_f32x4(a.Hi));
  }
  static F LoadInt32(const std::int32_t* In) {
    return {wasm_f32x4_convert_i32x4(wasm_v128_load(In)),
            wasm_f32x4_convert_i32x4(wasm_v128_load(In + 4))};
  }
  // The low bytes of eight whole numbers, lane k in byte k. Only the lanes
  // the pass writes need be right, and those hold indices 0..65535.
  static std::uint64_t LowBytes(F a) {
    const v128_t Byte = wasm_i32x4_splat(0xFF);
    const v128_t Lo = wasm_v128_and(wasm_i32x4_trunc_sat_f32x4(a.Lo), Byte);
    const v128_t Hi = wasm_v128_and(wasm_i32x4_trunc_sat_f32x4(a.Hi), Byte);
    const v128_t Words = wasm_u16x8_narrow_i32x4(Lo, Hi);
    return static_cast<std::uint64_t>(
        wasm_i64x2_extract_lane(wasm_u8x16_narrow_i16x8(Words, Words), 0));
  }
  // Bit k set where pixel k is visible.
  static int ShownBits(const std::uint8_t* Visible) {
    const v128_t v = wasm_v128_load64_zero(Visible);
    return static_cast<int>(wasm_i8x16_bitmask(wasm_i8x16_gt(v, wasm_i8x16_splat(0))) & 0xFF);
  }
  // Whether the eight offsets follow one another.
  static bool SideBySide(const std::uint16_t* Offset) {
    const v128_t Apart = wasm_i16x8_sub(wasm_v128_load(Offset), wasm_i16x8_splat(Offset[0]));
    return wasm_i16x8_all_true(wasm_i16x8_eq(Apart, wasm_i16x8_make(0, 1, 2, 3, 4, 5, 6, 7)));
  }
};

// Four doubles in two registers, four 32-bit integers and eight 16-bit
// cells, for the closed-form runs and the depth tests
// (fastpath/run_values_kernel.h).
struct Runs {
  struct D {
    v128_t Lo, Hi;
  };
  using I = v128_t;
  using W = v128_t;
  static D DSet(double x) { return {wasm_f64x2_splat(x), wasm_f64x2_splat(x)}; }
  static D DRamp() { return {wasm_f64x2_make(0, 1), wasm_f64x2_make(2, 3)}; }
  static D DAdd(D a, D b) { return {wasm_f64x2_add(a.Lo, b.Lo), wasm_f64x2_add(a.Hi, b.Hi)}; }
  static D DSub(D a, D b) { return {wasm_f64x2_sub(a.Lo, b.Lo), wasm_f64x2_sub(a.Hi, b.Hi)}; }
  static D DMul(D a, D b) { return {wasm_f64x2_mul(a.Lo, b.Lo), wasm_f64x2_mul(a.Hi, b.Hi)}; }
  static D DMin(D a, D b) { return {wasm_f64x2_pmin(b.Lo, a.Lo), wasm_f64x2_pmin(b.Hi, a.Hi)}; }
  static D DMax(D a, D b) { return {wasm_f64x2_pmax(b.Lo, a.Lo), wasm_f64x2_pmax(b.Hi, a.Hi)}; }
  static D DAbs(D a) { return {wasm_f64x2_abs(a.Lo), wasm_f64x2_abs(a.Hi)}; }
  static D DNearest(D a) { return {wasm_f64x2_nearest(a.Lo), wasm_f64x2_nearest(a.Hi)}; }
  // a >= b or unordered.
  static D DNotLess(D a, D b) {
    return {wasm_v128_not(wasm_f64x2_lt(a.Lo, b.Lo)), wasm_v128_not(wasm_f64x2_lt(a.Hi, b.Hi))};
  }
  using DMask = D;
  static int DBits(D m) {
    return static_cast<int>(wasm_i64x2_bitmask(m.Lo) | wasm_i64x2_bitmask(m.Hi) << 2);
  }
  static D DOr(D a, D b) { return {wasm_v128_or(a.Lo, b.Lo), wasm_v128_or(a.Hi, b.Hi)}; }
  static bool DAny(D m) { return wasm_v128_any_true(wasm_v128_or(m.Lo, m.Hi)); }
  // a holds whole numbers within 32 bits.
  static I DToInt32(D a) {
    return wasm_i32x4_shuffle(wasm_i32x4_trunc_sat_f64x2_zero(a.Lo),
                              wasm_i32x4_trunc_sat_f64x2_zero(a.Hi), 0, 1, 4, 5);
  }
  static I IAdd(I a, int b) { return wasm_i32x4_add(a, wasm_i32x4_splat(b)); }
  // Lanes 0..3 from Low, 4..7 from High, rounded to float.
  static void StoreFloats(float* Out, D Low, D High) {
    const auto Four = [](D a) {
      return wasm_i32x4_shuffle(wasm_f32x4_demote_f64x2_zero(a.Lo),
                                wasm_f32x4_demote_f64x2_zero(a.Hi), 0, 1, 4, 5);
    };
    wasm_v128_store(Out, Four(Low));
    wasm_v128_store(Out + 4, Four(High));
  }
  // Eight floats of one value.
  using F8 = v128_t;
  static F8 FSet(float x) { return wasm_f32x4_splat(x); }
  static void FStore(float* Out, F8 a) {
    wasm_v128_store(Out, a);
    wasm_v128_store(Out + 4, a);
  }
  // Signed 32-bit to unsigned 16-bit, saturating at 0 and 65535.
  static W Codes(I Low, I High) { return wasm_u16x8_narrow_i32x4(Low, High); }
  static W WSet(std::uint16_t x) { return wasm_u16x8_splat(x); }
  static W WRamp() { return wasm_u16x8_make(0, 1, 2, 3, 4, 5, 6, 7); }
  static W WAdd(W a, W b) { return wasm_i16x8_add(a, b); }
  static W WLoad(const std::uint16_t* p) { return wasm_v128_load(p); }
  static void WStore(std::uint16_t* p, W a) { wasm_v128_store(p, a); }
  static W WLess(W a, W b) { return wasm_u16x8_lt(a, b); }
  static W WAnd(W a, W b) { return wasm_v128_and(a, b); }
  static W WAndNot(W a, W b) { return wasm_v128_andnot(b, a); }  // b and not a
  static W WSelect(W m, W a, W b) { return wasm_v128_bitselect(a, b, m); }
  static W WMax(W a, W b) { return wasm_u16x8_max(a, b); }
  static W WAddSaturated(W a, W b) { return wasm_u16x8_add_sat(a, b); }
  static W WEqual(W a, W b) { return wasm_i16x8_eq(a, b); }
  static bool WNone(W m) { return !wasm_v128_any_true(m); }
  // 1 in Visible[k] where lane k of m is set, else 0.
  static void StoreDrawn(std::uint8_t* Visible, W m) {
    const W Drawn = wasm_v128_and(m, wasm_i16x8_splat(1));
    wasm_v128_store64_lane(Visible, wasm_u8x16_narrow_i16x8(Drawn, Drawn), 0);
  }
  // 1 in Visible[k] where lane k of m is clear, else 0.
  static void StoreUndrawn(std::uint8_t* Visible, W m) {
    const W Drawn = wasm_v128_andnot(wasm_i16x8_splat(1), m);
    wasm_v128_store64_lane(Visible, wasm_u8x16_narrow_i16x8(Drawn, Drawn), 0);
  }
  // Bit k set where lane k of m is.
  static int WBits(W m) { return static_cast<int>(wasm_i16x8_bitmask(m)); }
};

// Four pixels in one 16-byte store, for the frame in 32-bit colour
// (fastpath/true_colour_kernel.h).
struct Colour {
  static void StoreFour(std::uint32_t* Out, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                        std::uint32_t d) {
    wasm_v128_store(Out, wasm_u32x4_make(a, b, c, d));
  }
};

}  // namespace wasm_lanes
