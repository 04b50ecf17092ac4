#include "raster/screen.h"

#include "pc/vga.h"
#include "scene/numeric.h"

void SetPlot(std::uint16_t X, std::uint16_t Y, int Color) {
  const auto Offset = static_cast<std::uint16_t>(Y * kScreenWidth + X);
  pokeb(kVideoSegment, Offset, static_cast<std::uint8_t>(Color & 0xFF));
}

void Line(int X1, int Y1, int Color1, int X2, int Y2, int Color2) {
  const double DeltaColor = Color2 - Color1;
  int Delta = 0;
  double StepX = 0, StepY = 0, StepColor = 0;
  // Equal ends skip the division by zero and leave Delta at 0, so one pixel is drawn in Color1.
  if (X1 != X2 || Y1 != Y2) {
    const int AX = Abs(X2 - X1), AY = Abs(Y2 - Y1);
    // The longer axis sets the step count, leaving no gaps: (0,0) to (4,2) takes 4 steps, with
    // rows 0, 0, 1, 1, 2.
    Delta = AX > AY ? AX : AY;
    StepX = static_cast<double>(X2 - X1) / Delta;
    StepY = static_cast<double>(Y2 - Y1) / Delta;
    StepColor = DeltaColor / Delta;
  }
  double X = X1, Y = Y1, Color = Color1;
  // Repeated addition from the first end; halves round down on the short axis.
  for (int i = 0; i <= Delta; ++i) {
    SetPlot(static_cast<std::uint16_t>(OkrSim(X)), static_cast<std::uint16_t>(OkrSim(Y)),
            OkrSim(Color));
    X += StepX;
    Y += StepY;
    Color += StepColor;
  }
}
