#include "raster/light_pass.h"

#include "clip/depth_clip.h"
#include "clip/window_clip.h"
#include "raster/edge_table.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

void FillLightPolygonPlain() {
  ScanPolygonL([](int, int, std::int32_t Index, double H) { WriteLBuffer(Index, H); });
}

void FormLBufferWith(LightPolygonFiller Fill) {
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
    Fill();
  }
}

void FormLBuffer() { FormLBufferWith(FillLightPolygonPlain); }
