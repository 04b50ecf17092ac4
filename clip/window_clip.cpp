#include "clip/window_clip.h"

#include <cmath>

#include "clip/clip_pass.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/table_full.h"

namespace {

// The same halves-down rounding as OkrSim, without the 16-bit clamp. The
// moved coordinate lies between the two ends, so it always fits; a clamped
// product would throw it far outside when the ends are more than 32767
// apart.
int RoundWide(double D) {
  double I = std::floor(D);
  if (D - I > 0.5) I = I + 1;
  if (!(I >= -65536 && I <= 65536)) return I > 0 ? 65536 : -65536;
  return static_cast<int>(I);
}

struct Bounds {
  int Xmin, Xmax, Ymin, Ymax;
};

Bounds Screen() { return {ICXmin, ICXmax, ICYmin, ICYmax}; }
constexpr Bounds kLight{0, kLightLast, 0, kLightLast};

int Code(const Bounds& W, int X, int Y) {
  int c = 0;
  if (X < W.Xmin)
    c = 4;
  else if (X > W.Xmax)
    c = 1;
  if (Y < W.Ymin)
    c |= 8;
  else if (Y > W.Ymax)
    c |= 2;
  return c;
}

Pixel Cross(const Bounds& W, Pixel P1, Pixel P2, int Quadrant) {
  if (Quadrant < 0 || Quadrant > 3) return P2;
  double D, Tg;
  if (Quadrant & 1) {
    D = Abs(P2.Y - P1.Y);
    Tg = (P2.X - P1.X) / D;
  } else {
    D = Abs(P2.X - P1.X);
    Tg = (P2.Y - P1.Y) / D;
  }
  const double TgV = (P2.Color - P1.Color) / D;
  const double TgH = (P2.H - P1.H) / D;
  int X = P2.X, Y = P2.Y;
  switch (Quadrant) {
    case 0:
      D = X - W.Xmax;
      X = W.Xmax;
      Y -= RoundWide(Tg * D);
      break;
    case 1:
      D = Y - W.Ymax;
      X -= RoundWide(Tg * D);
      Y = W.Ymax;
      break;
    case 2:
      D = W.Xmin - X;
      X = W.Xmin;
      Y -= RoundWide(Tg * D);
      break;
    default:
      D = W.Ymin - Y;
      X -= RoundWide(Tg * D);
      Y = W.Ymin;
      break;
  }
  P2.X = static_cast<std::int16_t>(X);
  P2.Y = static_cast<std::int16_t>(Y);
  P2.Color = static_cast<std::int16_t>(P2.Color - RoundWide(TgV * D));
  P2.H = P2.H - TgH * D;
  return P2;
}

// Four passes, right, bottom, left, top, alternating between the caller's
// list and a scratch list by pointer. Each pass starts its output with the
// successor of its first inside corner, so an uncut triangle comes out as
// corners 1, 2, 0.
bool Clip(const Bounds& W, Pixel (&Vertex1)[kListSlots], int Size) {
  if (Size > kMaxListCorners) TableFull("the corner list", kMaxListCorners, "corners");
  if (Size < 1) return false;
  Pixel Vertex2[kListSlots];
  SetListCornerCount(Vertex1, Size);
  Pixel* Ver = Vertex1;
  Pixel* NewVer = Vertex2;
  int Mask = 1;
  for (int Quadrant = 0; Quadrant < 4; ++Quadrant, Mask <<= 1) {
    Size = ClipPolygonPass(
        Ver, Size, NewVer, kMaxListCorners, "the corner list",
        [&](const Pixel& P) { return (Code(W, P.X, P.Y) & Mask) != 0; },
        [&](const Pixel& Inside, const Pixel& Outside) {
          return Cross(W, Inside, Outside, Quadrant);
        });
    if (Size == 0) return false;
    Pixel* Tmp = Ver;
    Ver = NewVer;
    NewVer = Tmp;
  }
  SetListCornerCount(Ver, Size);  // Ver is Vertex1 again
  return true;
}

}  // namespace

int FormCode(int X, int Y) { return Code(Screen(), X, Y); }
int FormCodeL(int X, int Y) { return Code(kLight, X, Y); }

Pixel InterCept(Pixel P1, Pixel P2, int Quadrant) { return Cross(Screen(), P1, P2, Quadrant); }
Pixel InterCeptL(Pixel P1, Pixel P2, int Quadrant) { return Cross(kLight, P1, P2, Quadrant); }

bool ClipPolygon(Pixel (&Vertex1)[kListSlots], int Size) { return Clip(Screen(), Vertex1, Size); }
bool ClipPolygonL(Pixel (&Vertex1)[kListSlots], int Size) { return Clip(kLight, Vertex1, Size); }

bool ClipSegment(Pixel& P, Pixel& Q) {
  const Bounds W = Screen();
  int Mask = 1;
  for (int Quadrant = 0; Quadrant < 4; ++Quadrant, Mask <<= 1) {
    const bool Kept = ClipSegmentPass(
        P, Q, [&](const Pixel& E) { return (Code(W, E.X, E.Y) & Mask) != 0; },
        [&](const Pixel& Inside, const Pixel& Outside) {
          return Cross(W, Inside, Outside, Quadrant);
        });
    if (!Kept) return false;
  }
  return true;
}
