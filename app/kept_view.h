// A view shown again without drawing it. A key that changes nothing (the 0
// an arrow key sends before its scan code, a code outside the key table)
// leaves the viewer and the focal length as they were, and everything else
// a view is drawn from is set at start-up and stays: the next view is this
// one, to the last byte of the frame and the depth buffer. The frame buffer
// is kept before the blank and put back in place of the drawing; the depth
// buffer, which only a drawing writes, stays as the view left it.
#pragma once

#include <cstdint>

// What a view is drawn from that changes between views: the viewer and the
// focal length, which the keys change, and the light switch. Compared bit
// for bit.
struct ViewParams {
  double Ro, Tetta, Phi, Fokus;
  std::int16_t Light;

  static ViewParams Now();
  bool operator==(const ViewParams& Other) const;
};

// Keeps the frame buffer as it is now, the view drawn with P.
void KeepView(const ViewParams& P);
// Puts the kept frame buffer back where it is the view drawn with P and
// says so; either way nothing is kept afterwards.
bool PutBackView(const ViewParams& P);
void ForgetKeptView();
