// Arbitrary projected polygons (3 to 29 corners anywhere in the 16-bit
// plane) through the window clipping, FormTR and the scan-line driver, in
// the screen variant and the light variant, and arbitrary segments through
// the segment clipping. Whatever goes in, every corner that comes out and
// every pixel visited lies inside the image window (or the light-buffer
// square) and inside the outline that went in, and no table overflows (one
// that would stops the program, and the input is done).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "check/invariants.h"
#include "clip/window_clip.h"
#include "fuzz/byte_reader.h"
#include "fuzz/fuzz_check.h"
#include "raster/edge_table.h"
#include "scene/state.h"
#include "scene/table_counts.h"

namespace {

using Reader = ByteReader;

struct Box {
  int Xmin, Xmax, Ymin, Ymax;
  bool Holds(int X, int Y) const { return X >= Xmin && X <= Xmax && Y >= Ymin && Y <= Ymax; }
};

// The bounds of the corners, their colours and depth codes.
struct Extent {
  Box Place{32767, -32768, 32767, -32768};
  int Cmin = 32767, Cmax = -32768;
  double Hmin = 1e300, Hmax = -1e300;
  void Add(const Pixel& P) {
    Place.Xmin = std::min<int>(Place.Xmin, P.X);
    Place.Xmax = std::max<int>(Place.Xmax, P.X);
    Place.Ymin = std::min<int>(Place.Ymin, P.Y);
    Place.Ymax = std::max<int>(Place.Ymax, P.Y);
    Cmin = std::min<int>(Cmin, P.Color);
    Cmax = std::max<int>(Cmax, P.Color);
    Hmin = std::min(Hmin, P.H);
    Hmax = std::max(Hmax, P.H);
  }
  // A clipped point lies on the outline that went in, so inside its extent;
  // the depth code may carry the rounding of one interpolation.
  bool Holds(const Pixel& P) const {
    const double Slack = 1e-9 * (Hmax - Hmin + 1);
    return Place.Holds(P.X, P.Y) && P.Color >= Cmin && P.Color <= Cmax && P.H >= Hmin - Slack &&
           P.H <= Hmax + Slack;
  }
};

// Distance from P to the nearest side of the closed outline (or, with
// Closed false, to the one segment Outline[0]-Outline[1]).
double DistanceToOutline(const Pixel& P, const Pixel* Outline, int n, bool Closed = true) {
  double Best = 1e300;
  for (int i = 0; i < (Closed ? n : 1); ++i) {
    const Pixel& A = Outline[i];
    const Pixel& B = Outline[(i + 1) % n];
    const double DX = B.X - A.X, DY = B.Y - A.Y, PX = P.X - A.X, PY = P.Y - A.Y;
    const double Length2 = DX * DX + DY * DY;
    double t = Length2 > 0 ? (PX * DX + PY * DY) / Length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const double EX = PX - t * DX, EY = PY - t * DY;
    Best = std::min(Best, std::sqrt(EX * EX + EY * EY));
  }
  return Best;
}

// Each of the four passes rounds the moved coordinate of a new corner to a
// whole pixel, measured along a side whose ends carry the rounding of the
// passes before: at most half a pixel per pass.
constexpr double kClipSlack = 2.0 + 1e-6;

long Cross(const Pixel& O, const Pixel& A, const Pixel& B) {
  return static_cast<long>(A.X - O.X) * (B.Y - O.Y) - static_cast<long>(A.Y - O.Y) * (B.X - O.X);
}

// The convex hull of the corners, counter-clockwise in x-right, y-down
// terms as Cross counts it, without collinear corners; returns its size.
int ConvexHull(Pixel* Corners, int n) {
  std::sort(Corners, Corners + n,
            [](const Pixel& a, const Pixel& b) { return a.X < b.X || (a.X == b.X && a.Y < b.Y); });
  Pixel Hull[2 * kListSlots];
  int k = 0;
  for (int i = 0; i < n; ++i) {
    while (k >= 2 && Cross(Hull[k - 2], Hull[k - 1], Corners[i]) <= 0) --k;
    Hull[k++] = Corners[i];
  }
  for (int i = n - 2, Lower = k + 1; i >= 0; --i) {
    while (k >= Lower && Cross(Hull[k - 2], Hull[k - 1], Corners[i]) <= 0) --k;
    Hull[k++] = Corners[i];
  }
  const int Size = k > 1 ? k - 1 : k;  // the last point repeats the first
  std::copy(Hull, Hull + Size, Corners);
  return Size;
}

// Inside a convex outline made by ConvexHull, or on it.
bool InsideConvex(const Pixel& P, const Pixel* Hull, int n) {
  for (int i = 0; i < n; ++i)
    if (Cross(Hull[i], Hull[(i + 1) % n], P) < 0) return false;
  return true;
}

Pixel ReadCorner(Reader& R) {
  Pixel P;
  P.X = R.Int16();
  P.Y = R.Int16();
  // Depth codes 0 to just below 65536, with a fraction.
  const unsigned Whole = R.Byte() | (R.Byte() << 8);
  P.H = Whole + R.Byte() / 256.0;
  P.Color = R.Int16();
  return P;
}

void CheckTables(const Pixel* List, int Size) {
  Require(CntTR >= 0 && CntTR <= Size && CntTR <= kMaxSides,
          "FormTR enters at most one side per corner");
  for (int i = 1; i < CntTR; ++i) Require(TR[i - 1].Ymin <= TR[i].Ymin, "TR sorted by first row");
  if (CntTR == 0) return;
  int Top = 32767, Bottom = -32768;
  for (int i = 0; i < Size; ++i) {
    Top = std::min<int>(Top, List[i].Y);
    Bottom = std::max<int>(Bottom, List[i].Y);
  }
  Require(FirstScanRow(TR) == Top && LastScanRow(TR) == Bottom, "TR holds the first and last rows");
}

// Convex: the corners are replaced by their convex hull, as a projected
// face of the figure is; the clipped polygon must then be the part of it
// inside the target, up to rounding. Any outline at all (crossing itself,
// folded, with repeated corners) must still stay inside the target.
template <bool Light>
void PolygonCase(Reader& R, bool Convex) {
  const Box Target =
      Light ? Box{0, kLightLast, 0, kLightLast} : Box{ICXmin, ICXmax, ICYmin, ICYmax};
  int n = 3 + static_cast<int>(R.Byte() % (kMaxListCorners - 2));
  Pixel List[kListSlots];
  Pixel Original[kListSlots];
  for (int i = 0; i < n; ++i) Original[i] = ReadCorner(R);
  if (Convex && (n = ConvexHull(Original, n)) < 3) return;
  Extent In;
  bool AllInside = true;
  for (int i = 0; i < n; ++i) {
    List[i] = Original[i];
    In.Add(List[i]);
    AllInside = AllInside && Target.Holds(List[i].X, List[i].Y);
  }
  const bool Kept = Light ? ClipPolygonL(List, n) : ClipPolygon(List, n);
  if (AllInside) {
    // Nothing is cut: each of the four passes turns the list by one place.
    Require(Kept && ListCornerCount(List) == n, "a polygon wholly inside is kept whole");
    for (int i = 0; i < n; ++i) {
      const Pixel& W = Original[(i + 4) % n];
      Require(List[i].X == W.X && List[i].Y == W.Y && List[i].H == W.H && List[i].Color == W.Color,
              "a polygon wholly inside comes out turned by four places");
    }
  }
  if (!Kept) return;
  const int Size = ListCornerCount(List);
  Require(Size >= 3 && Size <= kMaxListCorners,
          "a kept polygon reaches FormTR with 3 to 29 corners");
  Extent Out;
  for (int i = 0; i < Size; ++i) {
    Require(Target.Holds(List[i].X, List[i].Y), "every clipped corner inside the target");
    Require(In.Holds(List[i]), "every clipped corner within the extent of what went in");
    if (Convex)
      Require(InsideConvex(List[i], Original, n) ||
                  DistanceToOutline(List[i], Original, n) <= kClipSlack,
              "every clipped corner inside the convex outline that went in, up to rounding");
    Out.Add(List[i]);
  }

  FormTR(List);
  CheckTables(List, Size);
  int LastY = -32768;
  const auto Visit = [&](int X, int Y, long Index) {
    Require(Target.Holds(X, Y), "every visited pixel inside the target");
    Require(Out.Place.Holds(X, Y), "every visited pixel inside the clipped outline's extent");
    Require(Index == static_cast<long>(Y) * (Light ? kLightSize : kScreenWidth) + X,
            "the cell index matches the pixel");
    Require(Y >= LastY, "rows visited top to bottom");
    Require(CntTAR >= 0 && CntTAR <= kMaxSides && CntTAR % 2 == 0,
            "an even number of active sides, within capacity");
    LastY = Y;
  };
  if (Light) {
    ScanPolygonL([&](int X, int Y, std::int32_t Index, double) { Visit(X, Y, Index); });
  } else {
    ScanPolygon([&](int X, int Y, std::uint16_t Index, double, double, double Xst) {
      Visit(X, Y, Index);
      Require(Xst - Xst == 0, "the interpolated column is finite");
    });
  }
  if (CntTR > 0) Require(CntTAR == 0, "every active side retired at the last row");
}

void SegmentCase(Reader& R) {
  Pixel P = ReadCorner(R), Q = ReadCorner(R);
  const Pixel P0 = P, Q0 = Q;
  Extent In;
  In.Add(P);
  In.Add(Q);
  const Box Window{ICXmin, ICXmax, ICYmin, ICYmax};
  const bool PIn = Window.Holds(P.X, P.Y), QIn = Window.Holds(Q.X, Q.Y);
  const bool Kept = ClipSegment(P, Q);
  if (PIn || QIn) Require(Kept, "a segment with an end inside is kept");
  if (!Kept) return;
  Require(Window.Holds(P.X, P.Y) && Window.Holds(Q.X, Q.Y), "both clipped ends inside the window");
  Require(In.Holds(P) && In.Holds(Q), "both clipped ends within the extent of the segment");
  const Pixel Ends[2] = {P0, Q0};
  Require(DistanceToOutline(P, Ends, 2, false) <= kClipSlack &&
              DistanceToOutline(Q, Ends, 2, false) <= kClipSlack,
          "both clipped ends on the segment that went in, up to rounding");
  if (PIn)
    Require(P.X == P0.X && P.Y == P0.Y && P.H == P0.H && P.Color == P0.Color,
            "an inside end stays");
  if (QIn)
    Require(Q.X == Q0.X && Q.Y == Q0.Y && Q.H == Q0.H && Q.Color == Q0.Color,
            "an inside end stays");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  Reader R{Data, Size};
  // An outline the clipping gives more corners than a list holds stops the
  // program, which is no fault.
  UnlessATableFills([&] {
    switch (R.Byte() % 5) {
      case 0: PolygonCase<false>(R, false); break;
      case 1: PolygonCase<true>(R, false); break;
      case 2: SegmentCase(R); break;
      case 3: PolygonCase<false>(R, true); break;
      default: PolygonCase<true>(R, true); break;
    }
  });
  return 0;
}
