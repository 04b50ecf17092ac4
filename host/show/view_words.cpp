#include "host/show/view_words.h"

#include <cmath>
#include <cstdio>

namespace {

// Whole degrees, 0..359: the keys' angles run a step past 0 and 360
// degrees before they wrap (-10 or 370 is the same direction as 350 or 10).
int WholeDegrees(double Degrees) {
  const long Whole = std::lround(Degrees);
  return static_cast<int>((Whole % 360 + 360) % 360);
}

}  // namespace

OutOfReach ReachOf(const DepthReach& R) {
  if (R.Points > 0 && R.Beyond == R.Points) return OutOfReach::BeyondFar;
  if (R.Points > 0 && R.Nearer == R.Points) return OutOfReach::InsideNear;
  if (R.Nearer > 0) return OutOfReach::NearCuts;
  return OutOfReach::None;
}

std::string ViewInWords(const ViewNumbers& V) {
  const OutOfReach Reach = ReachOf(V.Reach);
  const char* Note = Reach == OutOfReach::BeyondFar    ? " (all beyond the far limit)"
                     : Reach == OutOfReach::InsideNear ? " (all inside the near limit)"
                     : Reach == OutOfReach::NearCuts   ? " (the near limit cuts the figure)"
                                                       : "";
  // Distance and focal length are whole numbers: the keys step them by 10.
  char Text[400];
  std::snprintf(Text, sizeof Text,
                "azimuth %d\u00b0, polar %d\u00b0, distance %.0f%s, focal length %.0f",
                WholeDegrees(V.Azimuth), WholeDegrees(V.Polar), V.Distance, Note, V.Focal);
  return Text;
}
