// What the plain passes tell an observer that watches them draw: the
// inspector draws a view again on the plain path with one, to tell the
// story of a pixel and to show the frame polygon by polygon. An ordinary
// view is drawn with NoWatch, whose every hook is empty and compiles away,
// so that it pays nothing for them.
#pragma once

#include <cstdint>

#include "raster/plane.h"
#include "scene/records.h"
#include "shade/intensity.h"

// The depth test of one point as TestZBuffer made it: its two codes, the
// 3x3 neighbourhood it looked at, and the cell that decided.
struct DepthTestTrace {
  std::uint16_t U = 0;  // the point's code, OkrSimU(H)
  std::uint16_t T = 0;  // OkrSimU(H + the tolerance): the own cell must hold less
  // The cells in the test's order: the pixel itself, left, right, upper
  // left, above, upper right, lower left, below, lower right; a cell off
  // the screen is not there and holds 0.
  std::uint16_t Cells[9] = {};
  bool There[9] = {};
  // The cell whose code decided: 0 the own cell (written: in front of it,
  // or hidden: the tolerance or more behind it), 1..8 the first neighbour
  // holding less than U (written along an outline), -1 none did (hidden:
  // within the tolerance, but nothing around lies farther).
  int Decider = -1;
  bool Pass = false;
};

// The neighbours of TestZBuffer's third step, in its order, as offsets.
inline constexpr int kNeighbourDX[9] = {0, -1, 1, -1, 0, 1, -1, 0, 1};
inline constexpr int kNeighbourDY[9] = {0, 0, 0, -1, -1, -1, 1, 1, 1};

// Fills Trace for the test TestZBuffer(X, Y, Index, H) has just given
// Pass for: the cells it looked at and which one decided.
void TraceDepthTest(int X, int Y, std::uint16_t Index, double H, bool Pass, DepthTestTrace& Trace);

// One side of a run: the polygon side's rows, and where it stood on this
// row. A side that joined the scan after the polygon's first row carries
// the values of the row above (Late): on time it would stand at XOnTime.
struct RunSide {
  int Ymin = 0, Ymax = 0;
  double X = 0, XOnTime = 0;
  bool Late = false;
};

// One pixel that a pass reached, with everything the plain code did there.
struct PixelVisit {
  int Step = 0;      // the polygon's number in the pass, or the edge's in the edge pass
  int Source = -1;   // the figure's polygon it was made from (scene/figure_names.h); -1 an edge
  int Edge = -1;     // the edge's number in the view's edge list, for an edge
  int EdgeStep = 0;  // the edge's step that landed here
  int X = 0, Y = 0;
  std::uint16_t Index = 0;
  double H = 0;    // the depth code computed here
  double V = 0;    // the colour value
  double Xst = 0;  // the unrounded column (and the edge's unrounded row, Yst)
  double Yst = 0;
  // The run of a polygon's row: its columns and its two sides; whether the
  // pixel lies inside the run the sides would give on time.
  int First = 0, Last = 0;
  RunSide Left, Right;
  bool InOnTimeRun = true;
  DepthTestTrace Test;
  // For a written point: the eye-space point, the colour value handed to
  // the shading, the plane's normal, the shading and what was written.
  bool Written = false;
  EyePoint Eye = {};
  int ColourValue = 0;
  PlaneNormal Normal = {};
  ShadingTrace Shade;
  std::uint8_t Colour = 0;  // the byte the frame buffer got
  std::uint16_t DepthBefore = 0, DepthAfter = 0;
};

// The observer the inspector draws with: which pixel is told in full (or
// every one), and where to. Each hook gets Context.
struct DrawWatch {
  bool All = false;         // every pixel's visits, not only Index's
  std::uint16_t Index = 0;  // the pixel whose visits are told
  void* Context = nullptr;
  // Each visit of a told pixel, in drawing order.
  void (*Visit)(const PixelVisit& V, void* Context) = nullptr;
  // Before a polygon's pixels: its number, source, plane and clipped corner
  // list (its count in List[29].Color), once FormTR has its sides.
  void (*PolygonStarts)(int Step, int Source, const PlaneNormal& N, const Pixel* List,
                        void* Context) = nullptr;
  // After the pass's Step-th polygon (or the edge pass, Step = the polygon
  // count) has written its last pixel: for pictures of the frame so far.
  void (*StepDone)(int Step, void* Context) = nullptr;
};

// Whether W tells the visits of the pixel at Index.
inline bool Tells(const DrawWatch& W, std::uint16_t Index) { return W.All || Index == W.Index; }

// What the polygon pass and the edge pass record alike of a told visit: the
// point and its depth test as it reached the pixel, and, once it is drawn,
// what it was shaded from and what it left.
inline void TellReached(PixelVisit& P, int X, int Y, std::uint16_t Index, double H, double V,
                        double Xst, double Yst, bool Pass) {
  P.X = X, P.Y = Y, P.Index = Index;
  P.H = H, P.V = V, P.Xst = Xst, P.Yst = Yst;
  TraceDepthTest(X, Y, Index, H, Pass, P.Test);
  P.Written = false;
}
inline void TellWritten(PixelVisit& P, const EyePoint& E, int ColourValue, const PlaneNormal& N,
                        int Colour, std::uint16_t DepthBefore, std::uint16_t DepthAfter) {
  P.Written = true;
  P.Eye = E;
  P.ColourValue = ColourValue;
  P.Normal = N;
  P.Colour = static_cast<std::uint8_t>(Colour & 0xFF);
  P.DepthBefore = DepthBefore;
  P.DepthAfter = DepthAfter;
}

// The plain passes' observer: nothing.
struct NoWatch {};

// The polygon pass and the edge pass on the plain path with W watching
// them; the pictures and depths they leave are the plain passes' own.
void PolygonPassWatched(const DrawWatch& W);
void EdgePassWatched(const DrawWatch& W, int Step);

// The light pass, watched: LightPolygonStarts before each polygon's cells
// and StepDone after them; the cells are the plain pass's.
struct LightWatch {
  void* Context = nullptr;
  void (*PolygonStarts)(int Step, int Source, void* Context) = nullptr;
  // Each cell a polygon raised, with its code before and after.
  void (*Raised)(int Step, std::int32_t Index, std::uint16_t Before, std::uint16_t After,
                 void* Context) = nullptr;
  void (*StepDone)(int Step, void* Context) = nullptr;
};
void FormLBufferWatched(const LightWatch& W);
