#include "host/view_words.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "scene/figure.h"
#include "scene/records.h"
#include "scene/state.h"
#include "scene/transform.h"

namespace {

// Whole degrees, 0..359: the keys' angles run a step past 0 and 360
// degrees before they wrap (-10 or 370 is the same direction as 350 or 10).
int Degrees(double Radians) {
  const long Whole = std::lround(Radians * (180 / kPi));
  return static_cast<int>((Whole % 360 + 360) % 360);
}

// Where the figure's points lie against the view's depth limits, as the
// depth clipping sees them: the eye-space depth of every corner and edge
// end, by the program's own transform of the view being shown.
OutOfReach FigureReach() {
  int Points = 0, Beyond = 0, Nearer = 0;
  const auto Count = [&](const Vertex& V) {
    const double Z = Reorent(V).Z;
    ++Points;
    Beyond += Z > ICSmax;
    Nearer += Z < ICSmin;
  };
  const int Polygons = std::clamp(static_cast<int>(Poligon[kMaxPolygons].P[0].X), 0, kMaxPolygons);
  for (int k = 0; k < Polygons; ++k) {
    const int Corners = std::clamp(static_cast<int>(Poligon[k].P[29].X), 0, kMaxCorners);
    for (int i = 0; i < Corners; ++i) Count(Poligon[k].P[i]);
  }
  const int Edges = std::clamp(static_cast<int>(Edge[kMaxEdges].P.Color), 0, kMaxEdges);
  for (int k = 0; k < Edges; ++k) {
    Count(Edge[k].P);
    Count(Edge[k].Q);
  }
  if (Points > 0 && Beyond == Points) return OutOfReach::BeyondFar;
  if (Points > 0 && Nearer == Points) return OutOfReach::InsideNear;
  return OutOfReach::None;
}

}  // namespace

ViewReading ReadView() {
  ViewReading V;
  V.Azimuth = Degrees(Tetta);
  V.Polar = Degrees(Phi);
  V.Distance = Ro;
  V.Focal = Fokus;
  V.Reach = FigureReach();
  return V;
}

std::string ViewInWords(const ViewReading& V) {
  const char* Note = V.Reach == OutOfReach::BeyondFar    ? " (all beyond the far limit)"
                     : V.Reach == OutOfReach::InsideNear ? " (all inside the near limit)"
                                                         : "";
  // Distance and focal length are whole numbers: the keys step them by 10.
  char Text[400];
  std::snprintf(Text, sizeof Text,
                "azimuth %d\u00b0, polar %d\u00b0, distance %.0f%s, focal length %.0f", V.Azimuth,
                V.Polar, V.Distance, Note, V.Focal);
  return Text;
}
