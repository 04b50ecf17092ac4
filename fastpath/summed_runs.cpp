// The batched pass's summed runs: their values by repeated addition, as
// ScanPolygon steps them, four runs side by side, then their depth codes
// and depth tests in drawing order.
#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "fastpath/batch_state.h"
#include "raster/zbuffer.h"

namespace batch_detail {

namespace {

// Runs whose pixels have a place in the batch but are not stepped yet.
constexpr int kGroup = 4;
Pending Queue[kGroup];
int Queued = 0;

// Four runs stepped side by side: each run's additions still follow one
// another, but the four chains overlap in the processor. The steps are
// copied to locals so that the stores cannot be taken to change them.
void StepQueue() {
  if (Queued < kGroup) {
    for (int j = 0; j < Queued; ++j)
      StepRun(Queue[j], 0, Queue[j].Run.H, Queue[j].Run.V, Queue[j].Run.Xst);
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

// The float values the checked shading reads, for a summed run.
void RoundToFloat(const Pending& P) {
  for (int i = P.Start; i < P.Start + Length(P.Run); ++i) {
    Batch.HF[i] = static_cast<float>(Batch.H[i]);
    Batch.XstF[i] = static_cast<float>(Batch.Xst[i]);
    Batch.RowF[i] = static_cast<float>(Batch.Row[i]);
  }
}

}  // namespace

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

// Steps the queued runs, works out their depth codes and tests them.
void DrainQueue() {
  if (Queued == 0) return;
  StepQueue();
  // The steps of a run are repeated additions of one value, so H and Xst
  // run from their first values to their last without turning: those bound
  // every run, for the depth codes' range and the batch's input ranges.
  bool InRange = true;
  for (int j = 0; j < Queued; ++j) {
    const int First = Queue[j].Start, Last = First + Length(Queue[j].Run) - 1;
    const double H0 = Batch.H[First], H1 = Batch.H[Last], X0 = Batch.Xst[First],
                 X1 = Batch.Xst[Last];
    InRange = InRange && H0 >= 0 && H0 <= 63535 && H1 >= 0 && H1 <= 63535;
    if (!(std::isfinite(H0) && std::isfinite(H1) && std::isfinite(X0) && std::isfinite(X1)))
      Batch.HLeast = -HUGE_VAL;  // no checked shading for this batch
    else
      Widen(H0, H1, X0, X1, Queue[j].Run.Y, 0, 0);
  }
  const int From = Queue[0].Start, To = Batch.Count;
  Kernels->DepthCodes(Batch.H + From, To - From, InRange, Batch.U + From, Batch.T + From);
  for (int j = 0; j < Queued; ++j) {
    PlaceRun(Queue[j]);
    DepthTestRun(Queue[j]);
    if (Kernels->ShadeChecked) RoundToFloat(Queue[j]);
  }
  Queued = 0;
}

void QueueRun(const Pending& P) {
  Queue[Queued++] = P;
  if (Queued == kGroup) DrainQueue();
}

}  // namespace batch_detail
