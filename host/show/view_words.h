// The view in words: where the viewer stands, as every back end shows it
// beside the picture (the window's title, the page's status line, the line
// under the terminal picture). Read from the frame's view in numbers.
#pragma once

#include <string>

#include "pc/frame.h"

enum class OutOfReach {
  None,
  BeyondFar,   // the whole figure lies beyond the far limit of the view
  InsideNear,  // the whole figure lies nearer than the near limit
  NearCuts,    // some of the figure lies nearer than the near limit, some not
};

// How the depth limits cut the figure: all of it away (the picture is
// empty), or a part of it away at the near limit, which opens the figure
// up (a shorter distance, not a longer focal length, does that).
OutOfReach ReachOf(const DepthReach& R);

// "azimuth 30°, polar 60°, distance 300, focal length 145", the distance
// followed by the reason when nothing of the figure can be in the picture
// ("distance 800 (all beyond the far limit)"), or when the near limit cuts
// into it ("distance 270 (the near limit cuts the figure)").
std::string ViewInWords(const ViewNumbers& V);
