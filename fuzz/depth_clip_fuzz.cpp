// Arbitrary polygons and edges, given directly in eye coordinates, through
// the depth clipping and on through both screen passes; the same polygons in
// light coordinates through the light view's clipping and the light-buffer
// build. The clipped lists must stay within capacity, every polygon must
// keep 3 or more corners between the depth limits, and nothing may be drawn
// outside the image window.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "app/program.h"
#include "app/reset.h"
#include "check/invariants.h"
#include "clip/depth_clip.h"
#include "fastpath/render_path.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "raster/edge_pass.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

namespace {

struct Reader : ByteReader {
  // Coordinates up to about 8 million either way, in steps of 1/256.
  double Coordinate() { return Int32() / 256.0; }
  Vertex Corner() {
    Vertex V;
    V.X = Coordinate();
    V.Y = Coordinate();
    V.Z = Coordinate();
    V.Color = static_cast<std::int16_t>(Byte());
    return V;
  }
};

// The identity keeps the input as it is: the "world" figure is already in
// eye (or light) coordinates.
void Identity(double (&M)[4][4]) {
  std::memset(M, 0, sizeof M);
  for (int i = 0; i < 4; ++i) M[i][i] = 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  ResetAllState();
  StartUp();
  FormWtoE();  // the light in eye coordinates, for the shading

  Reader R{{Data, Size}};
  // Up to as many polygons and edges as the tables hold.
  const int Polygons = static_cast<int>(R.Byte() % (kMaxPolygons + 1));
  const int Edges = static_cast<int>(R.Byte() % (kMaxEdges + 1));
  for (int k = 0; k < Polygons; ++k) {
    // 0 to 28 corners: fewer than three is no polygon and must be left out.
    const int n = static_cast<int>(R.Byte() % (kMaxCorners + 1));
    for (int i = 0; i < n; ++i) Poligon[k].P[i] = R.Corner();
    SetCornerCount(Poligon[k], n);
  }
  SetPolygonCount(Poligon, Polygons);
  for (int k = 0; k < Edges; ++k) {
    Edge[k].P = R.Corner();
    Edge[k].Q = R.Corner();
  }
  SetEdgeCount(Edge, Edges);

  // A polygon the clipping gives more corners than a list holds stops the
  // program, which is no fault.
  UnlessATableFills([&] {
    Identity(WtoE);
    FormNewFigur();
    RequireSound(invariants::DepthClipFault(ICSmin, ICSmax, Polygons));
    InitZBuffer();
    PolygonPassOnRenderPath();
    EdgePass();
    RequireSound(invariants::OutsideWindowFault());

    Identity(WtoL);
    FormLBufferOnRenderPath();
    RequireSound(invariants::DepthClipFault(ICSLmin, ICSLmax, Polygons, false));
  });
  return 0;
}
