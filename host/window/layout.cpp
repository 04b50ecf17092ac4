#include "host/window/layout.h"

#include <algorithm>

#include "pc/screen_size.h"

namespace {

constexpr int kMaxScale = 16, kUnknownScale = 3;

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

int Bound(int Out, int Side) {
  if (Out <= kLargestOutputSide) return Side;
  // Side * 8192 / Out, rounded down: the area at the new size is within it.
  return std::max(1, static_cast<int>(static_cast<long long>(Side) * kLargestOutputSide / Out));
}

int Prescale(int Size, int Unit, int Max) {
  // The upper bound is kept at 1 or more because std::clamp needs ordered limits. Size 700, Unit
  // 320 and Max 800 want 3 but get 2.
  return std::clamp(CeilDiv(Size, Unit), 1, std::max(1, Max / Unit));
}

}  // namespace

int PictureHeightUnits(PixelAspect Aspect) {
  return Aspect == PixelAspect::Vga ? 240 : kScreenHeight;
}

void WindowSizeAt(int Scale, PixelAspect Aspect, int& W, int& H) {
  W = kScreenWidth * Scale;
  H = PictureHeightUnits(Aspect) * Scale;
}

int DefaultScale(int DesktopW, int DesktopH, PixelAspect Aspect) {
  if (DesktopW <= 0 || DesktopH <= 0) return kUnknownScale;
  const int Fit = std::min(DesktopW / kScreenWidth, DesktopH / PictureHeightUnits(Aspect));
  return std::clamp(Fit, 1, kMaxScale);
}

PictureRect FirstWindow(int Scale, PixelAspect Aspect, const PictureRect& Usable) {
  PictureRect R{Usable.X, Usable.Y, 0, 0};
  const bool Known = Usable.W > 0 && Usable.H > 0;
  const int Fits = DefaultScale(Usable.W, Usable.H, Aspect);
  if (Scale <= 0 || (Known && Scale > Fits)) Scale = Fits;
  WindowSizeAt(Scale, Aspect, R.W, R.H);
  if (!Known) return R;
  // Scale is at most Fits here, so this happens only when even scale 1 is too large.
  if (R.W > Usable.W || R.H > Usable.H) {
    const PictureRect Fit = FitPicture(Usable.W, Usable.H, Aspect);
    R.W = Fit.W;
    R.H = Fit.H;
  }
  R.X = Usable.X + (Usable.W - R.W) / 2;
  R.Y = Usable.Y + (Usable.H - R.H) / 2;
  return R;
}

PictureRect FitPicture(int OutW, int OutH, PixelAspect Aspect) {
  const int Units = PictureHeightUnits(Aspect);
  PictureRect R{0, 0, OutW, OutH};
  // Compare OutW/OutH with 320/Units without division.
  if (static_cast<long long>(OutW) * Units > static_cast<long long>(OutH) * kScreenWidth) {
    // The area is too wide, so height decides: 1920x1080 at 4:3 gives 1440x1080 with X = 240.
    R.W = static_cast<int>(static_cast<long long>(OutH) * kScreenWidth / Units);
  } else {
    R.H = static_cast<int>(static_cast<long long>(OutW) * Units / kScreenWidth);
  }
  R.X = (OutW - R.W) / 2;
  R.Y = (OutH - R.H) / 2;
  return R;
}

void BoundWindowSize(int OutW, int OutH, int& W, int& H) {
  W = Bound(OutW, W);
  H = Bound(OutH, H);
}

void PrescaleFactors(const PictureRect& Dest, int MaxW, int MaxH, int& Kx, int& Ky) {
  Kx = Prescale(Dest.W, kScreenWidth, MaxW);
  // Counts the 200 source rows, not the 240 units: 1440x1080 gives factors 5 and 6 if the limits
  // allow.
  Ky = Prescale(Dest.H, kScreenHeight, MaxH);
}
