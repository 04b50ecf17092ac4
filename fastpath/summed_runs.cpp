#include "fastpath/summed_runs.h"

#include <cmath>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "raster/zbuffer.h"

namespace batch_detail {

namespace {

// Four runs stepped side by side: each run's additions still follow one
// another, but the four chains overlap in the processor. The steps are
// copied to locals so that the stores cannot be taken to change them.
void StepQueue() {
  PixelBatch& B = Batch.Pixels;
  const Pending* Queue = Batch.Queue;
  if (Batch.Queued < kQueueRuns) {
    for (int j = 0; j < Batch.Queued; ++j)
      StepRun(Queue[j], 0, Queue[j].Run.H, Queue[j].Run.V, Queue[j].Run.Xst);
    return;
  }
  int Common = kScreenWidth;
  double H[kQueueRuns], V[kQueueRuns], Xst[kQueueRuns], DH[kQueueRuns], DV[kQueueRuns],
      DX[kQueueRuns];
  double *OutH[kQueueRuns], *OutV[kQueueRuns], *OutX[kQueueRuns];
  for (int j = 0; j < kQueueRuns; ++j) {
    const ScreenRun& R = Queue[j].Run;
    if (Length(R) < Common) Common = Length(R);
    H[j] = R.H, V[j] = R.V, Xst[j] = R.Xst;
    DH[j] = R.DH, DV[j] = R.DV, DX[j] = R.DX;
    OutH[j] = B.H + Queue[j].Start;
    OutV[j] = B.V + Queue[j].Start;
    OutX[j] = B.Xst + Queue[j].Start;
  }
  for (int i = 0; i < Common; ++i) {
    for (int j = 0; j < kQueueRuns; ++j) {
      OutH[j][i] = H[j];
      OutV[j][i] = V[j];
      OutX[j][i] = Xst[j];
      StepColumn(V[j], H[j], Xst[j], DV[j], DH[j], DX[j]);
    }
  }
  for (int j = 0; j < kQueueRuns; ++j) StepRun(Queue[j], Common, H[j], V[j], Xst[j]);
}

// The depth tests and writes of one run, with the results of testing the
// pixels one after the other in drawing order. A pixel nearer than its cell
// (Stored < Code) is drawn and writes its code; one 2000 or more behind
// (Stored >= HiddenAt) is not; only a pixel in between, drawn or not by its
// neighbours, depends on the pixels before it, through the cell to its
// left, and it writes nothing. So the first two kinds are settled eight at
// a time and the few in between afterwards, each seeing its left cell as
// written and its right cell as it was.
void DepthTestRun(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  const int n = Length(R);
  const int Base = R.Y * kScreenWidth + R.First;
  std::uint16_t* Z = ZBuffer + Base;
  const std::uint16_t* Code = B.Code + P.Start;
  const std::uint16_t* HiddenAt = B.HiddenAt + P.Start;
  std::uint8_t* Visible = B.Visible + P.Start;
  int i = 0;
#if defined(__SSE2__)
  const __m128i Sign = _mm_set1_epi16(static_cast<short>(0x8000));
  for (; i + 8 <= n; i += 8) {
    const __m128i Old = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Z + i));
    const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(Code + i));
    const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(HiddenAt + i));
    // Unsigned 16-bit a < b as signed compares with the top bit flipped.
    const __m128i s = _mm_xor_si128(Old, Sign);
    const __m128i Near = _mm_cmplt_epi16(s, _mm_xor_si128(t, Sign));
    const __m128i Nearer = _mm_cmplt_epi16(s, _mm_xor_si128(u, Sign));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(Z + i),
                     _mm_or_si128(_mm_and_si128(Nearer, u), _mm_andnot_si128(Nearer, Old)));
    const __m128i Drawn = _mm_and_si128(Nearer, _mm_set1_epi16(1));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Visible + i), _mm_packus_epi16(Drawn, Drawn));
    const int NeighbourMask = _mm_movemask_epi8(_mm_andnot_si128(Nearer, Near));
    if (NeighbourMask == 0) continue;
    alignas(16) std::uint16_t CellsBefore[9];
    _mm_store_si128(reinterpret_cast<__m128i*>(CellsBefore), Old);
    // The cell right of the group: not yet tested, or beyond the run.
    CellsBefore[8] = R.First + i + 8 <= kScreenLastColumn ? Z[i + 8] : 0;
    for (int k = 0; k < 8; ++k)
      if (NeighbourMask & (1 << (2 * k)))
        Visible[i + k] = NeighbourFarther(ZBuffer, R.First + i + k, R.Y, Base + i + k, Code[i + k],
                                          CellsBefore[k + 1]);
  }
#endif
  for (; i < n; ++i) {
    const std::uint16_t Stored = Z[i];
    bool Drawn = false;
    if (Stored < HiddenAt[i]) {
      if (Stored < Code[i]) {
        Z[i] = Code[i];  // WriteZBuffer
        Drawn = true;
      } else {
        Drawn = NeighbourFarther(ZBuffer, R.First + i, R.Y, Base + i, Code[i],
                                 R.First + i < kScreenLastColumn ? Z[i + 1] : 0);
      }
    }
    Visible[i] = Drawn ? 1 : 0;
  }
}

// The float values the checked shading reads, for a summed run.
void RoundToFloat(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  for (int i = P.Start; i < P.Start + Length(P.Run); ++i) {
    B.HF[i] = static_cast<float>(B.H[i]);
    B.XstF[i] = static_cast<float>(B.Xst[i]);
    B.RowF[i] = static_cast<float>(B.Row[i]);
  }
}

}  // namespace

void StepRun(const Pending& P, int i, double H, double V, double Xst) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  const int n = Length(R);
  for (; i < n; ++i) {
    B.H[P.Start + i] = H;
    B.V[P.Start + i] = V;
    B.Xst[P.Start + i] = Xst;
    StepColumn(V, H, Xst, R.DV, R.DH, R.DX);
  }
}

void PlaceRun(const Pending& P) {
  PixelBatch& B = Batch.Pixels;
  const ScreenRun& R = P.Run;
  const int n = Length(R), Base = R.Y * kScreenWidth + R.First;
  const double Row = -(R.Y - kScreenCentreY);
  for (int i = 0; i < n; ++i) {
    B.Row[P.Start + i] = Row;
    B.Offset[P.Start + i] = static_cast<std::uint16_t>(Base + i);
  }
}

void SumClosedFormRuns() {
  for (int r = 0; r < Batch.RunCount; ++r) {
    const Pending& P = Batch.Runs[r].Place;
    if (!Batch.Runs[r].ClosedForm) continue;
    StepRun(P, 0, P.Run.H, P.Run.V, P.Run.Xst);
    PlaceRun(P);
  }
}

void DrainQueue() {
  if (Batch.Queued == 0) return;
  PixelBatch& B = Batch.Pixels;
  StepQueue();
  // The steps of a run are repeated additions of one value, so H and Xst
  // run from their first values to their last without turning: those bound
  // every run, for the depth codes' range and the batch's input ranges.
  constexpr double kHighestUnclamped = 65535 - kDepthTolerance;
  bool Unclamped = true;
  for (int j = 0; j < Batch.Queued; ++j) {
    const int First = Batch.Queue[j].Start, Last = First + Length(Batch.Queue[j].Run) - 1;
    const double H0 = B.H[First], H1 = B.H[Last], X0 = B.Xst[First], X1 = B.Xst[Last];
    // H + 2000 as well as H within 0..65535.
    Unclamped =
        Unclamped && H0 >= 0 && H0 <= kHighestUnclamped && H1 >= 0 && H1 <= kHighestUnclamped;
    if (!(std::isfinite(H0) && std::isfinite(H1) && std::isfinite(X0) && std::isfinite(X1)))
      B.ValuesFinite = false;
    else
      Widen(H0, H1, X0, X1, Batch.Queue[j].Run.Y, 0, 0);
  }
  const int From = Batch.Queue[0].Start, To = B.Count;
  Batch.Kernels->DepthCodes(B.H + From, To - From, Unclamped, B.Code + From, B.HiddenAt + From);
  for (int j = 0; j < Batch.Queued; ++j) {
    PlaceRun(Batch.Queue[j]);
    DepthTestRun(Batch.Queue[j]);
    if (Batch.Checked) RoundToFloat(Batch.Queue[j]);
  }
  Batch.Queued = 0;
}

void QueueRun(const Pending& P) {
  Batch.Queue[Batch.Queued++] = P;
  if (Batch.Queued == kQueueRuns) DrainQueue();
}

}  // namespace batch_detail
