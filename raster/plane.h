// The two records of a polygon's pixels that the polygon pass works out and
// the inspector reports: its plane's normal and a pixel's point in eye space.
#pragma once

struct PlaneNormal {
  double A, B, C;
};

struct EyePoint {
  double Xe, Ye, Ze;
};
