#include "raster/light_pass.h"

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/draw_watch.h"
#include "raster/edge_table.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

void FillLightPolygonPlain() {
  ScanPolygonL([](int, int, std::int32_t Index, double H) { WriteLBuffer(Index, H); });
}

namespace {

// The light pass's loop: Fill(CntPg, CntL) for every polygon that the
// clipping leaves, once FormTR has its sides.
template <class FillFn>
void ForEachLightPolygon(FillFn&& Fill) {
  FormKLAKLB();
  InitLBuffer();
  FormNewFigurL();
  Pixel Vertex1[kListSlots];
  for (int CntPg = 0; CntPg < PolygonCount(NewPg); ++CntPg) {
    const Vertex* P = NewPg[CntPg].P;
    const int Size = static_cast<int>(CornerCount(NewPg[CntPg]));
    for (int i = 0; i < Size; ++i) Vertex1[i] = PerspectiveL(P[i]);
    // The clip leaves its corner count in the list for FormTR.
    if (!ClipPolygonL(Vertex1, Size)) continue;
    FormTR(Vertex1);
    Fill(CntPg, static_cast<int>(SourceIndex(NewPg[CntPg])));
  }
}

}  // namespace

void FormLBufferWith(LightPolygonFiller Fill) {
  ForEachLightPolygon([&](int, int) { Fill(); });
}

void FormLBuffer() { FormLBufferWith(FillLightPolygonPlain); }

void FormLBufferWatched(const LightWatch& W) {
  ForEachLightPolygon([&](int CntPg, int CntL) {
    if (W.PolygonStarts) W.PolygonStarts(CntPg, CntL, W.Context);
    ScanPolygonL([&](int, int, std::int32_t Index, double H) {
      const std::uint16_t Before = LBuffer[Index];
      WriteLBuffer(Index, H);
      if (W.Raised && LBuffer[Index] != Before)
        W.Raised(CntPg, Index, Before, LBuffer[Index], W.Context);
    });
    if (W.StepDone) W.StepDone(CntPg, W.Context);
  });
}
