#include "raster/polygon_batch.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/vga.h"
#include "raster/edge_table.h"
#include "raster/polygon_bounds.h"
#include "raster/run_values.h"
#include "raster/zbuffer.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "shade/dim_table.h"
#include "shade/intensity.h"
#include "shade/intensity_batch.h"
#include "shade/light_buffer.h"

namespace {

using DepthCodesFn = void (*)(const double*, int, bool, std::uint16_t*, std::uint16_t*);
using ShadeFn = void (*)(const ShadeInputs&, const PixelBatch&, ShadeScratch&, std::uint8_t*);

// Static, like every table of the program: a turn allocates nothing.
PixelBatch Batch;
ShadeScratch Scratch;
ShadeInputs Inputs;
DepthCodesFn DepthCodes = DepthCodesPortable;
ShadeFn Shade = ShadePixelsPortable;

// Whether every pixel in the batch so far has the colour value of its
// first: true while each run keeps its value (a step of exactly 0) and
// starts with that value.
bool SameColor = true;
double FirstColor = 0;

// Runs whose pixels have a place in the batch but are not stepped yet.
struct Pending {
  ScreenRun Run;
  int Start;  // its first pixel in the batch
};
constexpr int kGroup = 4;
Pending Queue[kGroup];
int Queued = 0;

// Every run of the batch, in drawing order. A run in closed form holds
// values within the batch's room of the summed ones (and no colour values:
// its colour step is 0); the exact ones are summed when a pixel needs them.
struct BatchRun {
  Pending Place;
  bool ClosedForm;
};
BatchRun Runs[kBatchCapacity];
int RunCount = 0;
bool UseClosedForm = false;  // the shading takes values with room

DepthCodesFn DepthCodesFor(RenderPath Path) {
  switch (Path) {
#if defined(SHADOWCUBE_HAVE_AVX2)
    case RenderPath::Avx2:
    case RenderPath::Avx2Checked:
      return DepthCodesAvx2;
#endif
#if defined(SHADOWCUBE_HAVE_SSE2)
    case RenderPath::Sse2:
      return DepthCodesSse2;
#endif
    default:
      return DepthCodesPortable;
  }
}

int Length(const ScreenRun& R) { return R.Xend - R.First + 1; }
void StepRun(const Pending& P, int i, double H, double V, double Xst);
void PlaceRun(const Pending& P);

#if defined(SHADOWCUBE_HAVE_AVX2)
// Shades the pixels Which[0..n-1] (ascending) of B one by one with the
// per-pixel code, from their summed values: a run in closed form is summed
// as far as its last pixel in the list. Its colour step is 0, so its colour
// value stays the run's (a -0 would turn +0, which rounds alike).
void ShadeEachExactly(const ShadeInputs& S, const PixelBatch& B, const int* Which, int n,
                      std::uint8_t* Frame) {
  int r = 0, At = -1;
  double H = 0, Xst = 0;
  for (int u = 0; u < n; ++u) {
    const int j = Which[u];
    while (Runs[r].Place.Start + Length(Runs[r].Place.Run) <= j) ++r, At = -1;
    const BatchRun& Br = Runs[r];
    const ScreenRun& R = Br.Place.Run;
    double h = B.H[j], v = B.V[j], x = B.Xst[j];
    if (Br.ClosedForm) {
      if (At < 0) H = R.H, Xst = R.Xst, At = 0;
      for (const int k = j - Br.Place.Start; At < k; ++At) {
        H += R.DH;
        Xst += R.DX;
      }
      h = H, v = R.V, x = Xst;
    }
    const EyePoint E = ReconstructEyePoint(x, R.Y, h);
    const int Colour = Intensity(E.Xe, E.Ye, E.Ze, OkrSim(v), S.A, S.B, S.C, S.CntL);
    Frame[B.Offset[j]] = static_cast<std::uint8_t>(Colour & 0xFF);  // as SetPlot keeps it
  }
}

// The checked path, then the per-pixel code for the few pixels it leaves.
void ShadeChecked(const ShadeInputs& S, const PixelBatch& B, ShadeScratch& W, std::uint8_t* Frame) {
  if (!ShadePixelsAvx2Checked(S, B, W, Frame)) {
    // Not a batch the checked path covers: all of it exactly.
    for (int r = 0; r < RunCount; ++r) {
      const Pending& P = Runs[r].Place;
      if (!Runs[r].ClosedForm) continue;
      StepRun(P, 0, P.Run.H, P.Run.V, P.Run.Xst);
      PlaceRun(P);
    }
    ShadePixelsAvx2(S, B, W, Frame);
    return;
  }
  ShadeEachExactly(S, B, W.Unsure, W.Unsures, Frame);
}
#endif

ShadeFn ShaderFor(RenderPath Path) {
  switch (Path) {
#if defined(SHADOWCUBE_HAVE_AVX2)
    case RenderPath::Avx2:
      return ShadePixelsAvx2;
    case RenderPath::Avx2Checked:
      return ShadeChecked;
#endif
#if defined(SHADOWCUBE_HAVE_SSE2)
    case RenderPath::Sse2:
      return ShadePixelsSse2;
#endif
    default:
      return ShadePixelsPortable;
  }
}



// Steps the values of a run from column i on, as ScanPolygon does: by
// repeated addition, one column after the other.
void StepRun(const Pending& P, int i, double H, double V, double Xst) {
  const ScreenRun& R = P.Run;
  const int n = Length(R);
  for (; i < n; ++i) {
    Batch.H[P.Start + i] = H;
    Batch.V[P.Start + i] = V;
    Batch.Xst[P.Start + i] = Xst;
    V += R.DV;
    H += R.DH;
    Xst += R.DX;
  }
}

// Four runs stepped side by side: each run's additions still follow one
// another, but the four chains overlap in the processor. The steps are
// copied to locals so that the stores cannot be taken to change them.
void StepQueue() {
  if (Queued < kGroup) {
    for (int j = 0; j < Queued; ++j) StepRun(Queue[j], 0, Queue[j].Run.H, Queue[j].Run.V, Queue[j].Run.Xst);
    return;
  }
  int Common = kScreenWidth;
  double H[kGroup], V[kGroup], Xst[kGroup], DH[kGroup], DV[kGroup], DX[kGroup];
  double *OutH[kGroup], *OutV[kGroup], *OutX[kGroup];
  for (int j = 0; j < kGroup; ++j) {
    const ScreenRun& R = Queue[j].Run;
    if (Length(R) < Common) Common = Length(R);
    H[j] = R.H, V[j] = R.V, Xst[j] = R.Xst;
    DH[j] = R.DH, DV[j] = R.DV, DX[j] = R.DX;
    OutH[j] = Batch.H + Queue[j].Start;
    OutV[j] = Batch.V + Queue[j].Start;
    OutX[j] = Batch.Xst + Queue[j].Start;
  }
  for (int i = 0; i < Common; ++i) {
    for (int j = 0; j < kGroup; ++j) {
      OutH[j][i] = H[j];
      OutV[j][i] = V[j];
      OutX[j][i] = Xst[j];
      V[j] += DV[j];
      H[j] += DH[j];
      Xst[j] += DX[j];
    }
  }
  for (int j = 0; j < kGroup; ++j) StepRun(Queue[j], Common, H[j], V[j], Xst[j]);
}

// The depth tests and writes of one run, with the results of testing the
// pixels one after the other in drawing order. A pixel nearer than its cell
// (Stored < U) is drawn and writes U; one 2000 or more behind (Stored >= T)
// is not; only a pixel in between, drawn or not by its neighbours, depends
// on the pixels before it, through the cell to its left, and it writes
// nothing. So the first two kinds are settled eight at a time and the few
// in between afterwards, each seeing its left cell as written and its
// right cell as it was.
void DepthTestRun(const Pending& P) {
  const ScreenRun& R = P.Run;
  const int n = Length(R);
  const int Base = R.Y * 320 + R.First;
  std::uint16_t* Z = ZBuffer + Base;
  const std::uint16_t* U = Batch.U + P.Start;
  const std::uint16_t* T = Batch.T + P.Start;
  std::uint8_t* Visible = Batch.Visible + P.Start;
  int i = 0;
#if defined(__SSE2__)
  const __m128i Sign = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= n; i += 8) {
    const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Z + i));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(U + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(T + i));
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_cmplt_epi16(s, _mm_xor_si128(t, Sign));
    const __m128i Nearer = _mm_cmplt_epi16(s, _mm_xor_si128(u, Sign));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Z + i),
                     _mm_or_si128(_mm_and_si128(Nearer, u), _mm_andnot_si128(Nearer, Old)));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Visible + i), _mm_packus_epi16(Drawn, Drawn));
    const int Between = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near));
    if (Between == 0) continue;
    alignas(16) std::uint16_t Was[9];
    _mm_store_si128(reinterpret_cast<__m128i*>(Was), Old);
    Was[8] = R.First + i + 8 <= 319 ? Z[i + 8] : 0;  // not yet tested, or beyond the run
    for (int k = 0; k < 8; ++k)
      if (Between & (1 << (2 * k)))
        Visible[i + k] =
            NeighbourFarther(ZBuffer, R.First + i + k, R.Y, Base + i + k, U[i + k], Was[k + 1]);
  }
#endif
  for (; i < n; ++i) {
    const std::uint16_t Stored = Z[i];
    bool Drawn = false;
    if (Stored < T[i]) {
      if (Stored < U[i]) {
        Z[i] = U[i];  // WriteZBuffer
        Drawn = true;
      } else {
        Drawn = NeighbourFarther(ZBuffer, R.First + i, R.Y, Base + i, U[i],
                                 R.First + i < 319 ? Z[i + 1] : 0);
      }
    }
    Visible[i] = Drawn ? 1 : 0;
  }
}

// The row and the cells of a run's pixels.
void PlaceRun(const Pending& P) {
  const ScreenRun& R = P.Run;
  const int n = Length(R), Base = R.Y * 320 + R.First;
  const double Row = -(R.Y - 100);
  for (int i = 0; i < n; ++i) {
    Batch.Row[P.Start + i] = Row;
    Batch.Offset[P.Start + i] = static_cast<std::uint16_t>(Base + i);
  }
}

// The float values the checked shading reads, for a summed run.
void RoundToFloat(const Pending& P) {
  for (int i = P.Start; i < P.Start + Length(P.Run); ++i) {
    Batch.HF[i] = static_cast<float>(Batch.H[i]);
    Batch.XstF[i] = static_cast<float>(Batch.Xst[i]);
    Batch.RowF[i] = static_cast<float>(Batch.Row[i]);
  }
}

void ResetBatch() {
  Batch.Count = 0;
  RunCount = 0;
  Batch.HLeast = HUGE_VAL;
  Batch.HMost = -HUGE_VAL;
  Batch.XstMost = Batch.OffCentreMost = Batch.RowMost = 0;
  Batch.HError = Batch.XstError = 0;
  SameColor = true;
}

// Takes a run into the batch's input ranges, from the values at its ends
// (H, Xst, |Xst| and |Xst - 160| run monotonically along it, so its ends
// bound it), widened by the room its values leave (0 when summed).
void Widen(double H0, double H1, double X0, double X1, int Y, double HRoom, double XRoom) {
  const auto Less = [](double a, double b) { return a < b ? a : b; };
  const auto More = [](double a, double b) { return a > b ? a : b; };
  Batch.HLeast = Less(Batch.HLeast, Less(H0, H1) - HRoom);
  Batch.HMost = More(Batch.HMost, More(H0, H1) + HRoom);
  Batch.XstMost = More(Batch.XstMost, More(std::fabs(X0), std::fabs(X1)) + XRoom);
  Batch.OffCentreMost = More(Batch.OffCentreMost, More(std::fabs(X0 - 160), std::fabs(X1 - 160)) + XRoom);
  Batch.RowMost = More(Batch.RowMost, std::fabs(-(Y - 100.0)));
  Batch.HError = More(Batch.HError, HRoom);
  Batch.XstError = More(Batch.XstError, XRoom);
}

// Steps the queued runs, works out their depth codes and tests them.
void DrainQueue() {
  if (Queued == 0) return;
  StepQueue();
  const int From = Queue[0].Start, To = Batch.Count;
  // The steps of a run are repeated additions of one value, so H runs from
  // its first value to its last without turning: those bound every run.
  bool InRange = true;
  for (int j = 0; j < Queued; ++j) {
    const double H0 = Batch.H[Queue[j].Start], H1 = Batch.H[Queue[j].Start + Length(Queue[j].Run) - 1];
    InRange = InRange && H0 >= 0 && H0 <= 63535 && H1 >= 0 && H1 <= 63535;
  }
  DepthCodes(Batch.H + From, To - From, InRange, Batch.U + From, Batch.T + From);
  // The batch's input ranges.
  for (int j = 0; j < Queued; ++j) {
    const int First = Queue[j].Start, Last = First + Length(Queue[j].Run) - 1;
    const double H0 = Batch.H[First], H1 = Batch.H[Last], X0 = Batch.Xst[First], X1 = Batch.Xst[Last];
    if (!(std::isfinite(H0) && std::isfinite(H1) && std::isfinite(X0) && std::isfinite(X1))) {
      Batch.HLeast = -1;  // no checked shading for this batch
      continue;
    }
    Widen(H0, H1, X0, X1, Queue[j].Run.Y, 0, 0);
  }
  for (int j = 0; j < Queued; ++j) {
    PlaceRun(Queue[j]);
    DepthTestRun(Queue[j]);
    if (UseClosedForm) RoundToFloat(Queue[j]);
  }
  Queued = 0;
}

// Shades the batch: every pixel in it has been tested.
void ShadeBatch() {
  DrainQueue();
  if (Batch.Count == 0) return;
  for (int k = Batch.Count; k < Batch.Count + kBatchLanes; ++k) {
    Batch.Xst[k] = Batch.Xst[0];
    Batch.H[k] = Batch.H[0];
    Batch.V[k] = FirstColor;
    Batch.Row[k] = Batch.Row[0];
    Batch.HF[k] = Batch.HF[0];
    Batch.XstF[k] = Batch.XstF[0];
    Batch.RowF[k] = Batch.RowF[0];
    Batch.Offset[k] = Batch.Offset[0];
    Batch.Visible[k] = 0;
  }
  // One colour value for the whole batch: its ramp and level once.
  Inputs.SameColor = SameColor;
  Inputs.Dim = nullptr;
  Inputs.DimSteps = 0;
  if (Inputs.SameColor) {
    const int Color = OkrSim(FirstColor);
    const int RGB = (Color / 64) * 64;
    const int Level0 = Color - RGB;
    Inputs.RGB = RGB;
    Inputs.Level0 = Level0;
    if (Level0 >= 1 && Level0 <= kDimLevels) {
      Inputs.Dim = DimThresholds(Level0);
      Inputs.DimSteps = Level0;
    }
  }
  Shade(Inputs, Batch, Scratch, FrameBuffer);
  ResetBatch();
}

#if defined(SHADOWCUBE_HAVE_AVX2)
// The run in closed form, depth tested, unless one of its depth codes could
// differ from the summed value's: false then, and nothing done.
bool AddClosedForm(const ScreenRun& R, int Start) {
  const int n = Length(R);
  ClosedFormRun C;
  if (!ClosedFormOf(R.H, R.DH, R.Xst, R.DX, -(R.Y - 100.0), R.Y * 320 + R.First, n, C)) return false;
  DrainQueue();  // the runs before it are tested first
  // The pixels less than 2000 behind their cells, and what those held.
  static int Between[kScreenWidth];
  static std::uint16_t Was[kScreenWidth + kBatchLanes];
  const int Base = R.Y * 320 + R.First;
  std::uint8_t* Visible = Batch.Visible + Start;
  const RunTarget Target{Batch.HF + Start, Batch.XstF + Start, Batch.RowF + Start,
                         Batch.Offset + Start, Batch.U + Start, Batch.T + Start,
                         Visible, ZBuffer + Base, Was, kScreenCells - Base, Between};
  int Mid = 0;
  if (!ClosedFormRunAvx2(C, Target, Mid)) return false;
  // The closed form's last values, as it works them out, with the room it
  // leaves.
  Widen(R.H, R.H + (n - 1) * R.DH, R.Xst, R.Xst + (n - 1) * R.DX, R.Y, C.HRoom, C.XRoom);
  // The pixels in between are decided by their neighbours, in drawing
  // order: each sees the cell to its left as the run left it and the one to
  // its right as it was before the run.
  const std::uint16_t* U = Batch.U + Start;
  for (int j = 0; j < Mid; ++j) {
    const int k = Between[j], X = R.First + k;
    const std::uint16_t Next = k + 1 < n ? Was[k + 1] : X < 319 ? ZBuffer[Base + k + 1] : 0;
    Visible[k] = NeighbourFarther(ZBuffer, X, R.Y, Base + k, U[k], Next) ? 1 : 0;
  }
  return true;
}
#endif

void AddRun(const ScreenRun& R) {
  const int n = Length(R);
  if (Batch.Count + n > kBatchCapacity) ShadeBatch();
  // (V + 0 is V for every V but -0, which rounds like +0.)
  SameColor = SameColor && R.DV == 0 && (Batch.Count == 0 || R.V == FirstColor);
  if (Batch.Count == 0) FirstColor = R.V;
  const Pending P{R, Batch.Count};
  // A run whose colour does not change is one the checked shading can take
  // in closed form.
#if defined(SHADOWCUBE_HAVE_AVX2)
  const bool Closed = UseClosedForm && R.DV == 0 && AddClosedForm(R, P.Start);
#else
  const bool Closed = false;
#endif
  Runs[RunCount++] = {P, Closed};
  Batch.Count += n;
  if (Closed) return;
  Queue[Queued++] = P;
  if (Queued == kGroup) DrainQueue();
}

}  // namespace

void PrepareShadeInputs(ShadeInputs& S, const Vertex* P, int Size, const PlaneNormal& N, int CntL) {
  S.KA = KA;
  S.KB = KB;
  S.Fokus = Fokus;
  S.A = N.A;
  S.B = N.B;
  S.C = N.C;
  S.EdgePoint = CntL == kEdgePoint;
  S.CntL = CntL;
  S.Light = Light != 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) S.EtoL[r][c] = EtoL[r][c];
  S.XeLight = XeLight;
  S.YeLight = YeLight;
  S.ZeLight = ZeLight;
  S.FokusL = FokusL;
  S.ICSLmin = ICSLmin;
  S.ICSLmax = ICSLmax;
  S.KLA = KLA;
  S.KLB = KLB;
  S.LBuffer = LBuffer;
  S.FiniteLightCodes = std::isfinite(KLA) && std::isfinite(KLB);
  const LowerBounds Least = PolygonLowerBounds(P, Size, N);
  S.ZlAtLeast = Least.Zl;
  S.SumAtLeast = Least.Sum;
  S.SameColor = false;
  S.Dim = nullptr;
  S.DimSteps = 0;
}

void DrawPolygonBatched(const Vertex* P, int Size, const PlaneNormal& N, int CntL, RenderPath Path) {
  ResetBatch();  // empty: every polygon shades its last pixels before it ends
  Shade = ShaderFor(Path);
  DepthCodes = DepthCodesFor(Path);
#if defined(SHADOWCUBE_HAVE_AVX2)
  UseClosedForm = Path == RenderPath::Avx2Checked;
#endif
  PrepareShadeInputs(Inputs, P, Size, N, CntL);

  const auto Draw = [&](const ScreenRun& R) {
    if (R.Xend < R.First) return;
    if (R.Y < 0 || R.Y > 199 || R.First < 0 || R.Xend > 319) {
      // Not on the screen: the plain code decides what happens, after the
      // pixels before it are in the frame.
      ShadeBatch();
      double Xst = R.Xst, V = R.V, H = R.H;
      for (int X = R.First; X <= R.Xend; ++X) {
        DrawPixelPlain(X, R.Y, static_cast<std::uint16_t>(R.Y * 320 + X), H, V, Xst, N, CntL);
        V += R.DV;
        H += R.DH;
        Xst += R.DX;
      }
      return;
    }
    AddRun(R);
  };
  // The runs are set up first, as many as a polygon on the screen has, and
  // then drawn in the same order: their set-ups (roundings and divisions)
  // need not wait for the drawing of the runs before them.
  static ScreenRun Set[kScreenHeight * (kMaxSides / 2 + 1)];
  constexpr int kSet = sizeof Set / sizeof Set[0];
  int Count = 0;
  ScanPolygonRuns([&](const ScreenRun& R) {
    if (Count == kSet) {
      for (int i = 0; i < Count; ++i) Draw(Set[i]);
      Count = 0;
    }
    Set[Count++] = R;
  });
  for (int i = 0; i < Count; ++i) Draw(Set[i]);
  ShadeBatch();
}
