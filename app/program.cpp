#include "app/program.h"

#include "app/kept_view.h"
#include "app/view_frame.h"
#include "clip/depth_clip.h"
#include "fastpath/render_path.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/vga.h"
#include "raster/edge_pass.h"
#include "raster/screen.h"
#include "raster/zbuffer.h"
#include "scene/figure.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/palette.h"

namespace {

// The image window in 8x8 character cells, for the BIOS blank.
int ch, cl, dh, dl;

long Drawn = 0;
ViewParams Shown{};  // of the view ShowView showed last

void DrawFrame() {
  const int x0 = ICXmin - 1, y0 = ICYmin - 1, x1 = ICXmax + 1, y1 = ICYmax + 1;
  Line(x0, y0, kFrameColor, x1, y0, kFrameColor);
  Line(x1, y0, kFrameColor, x1, y1, kFrameColor);
  Line(x1, y1, kFrameColor, x0, y1, kFrameColor);
  Line(x0, y1, kFrameColor, x0, y0, kFrameColor);
}

}  // namespace

void StartUp() {
  ForgetKeptView();
  ch = ICYmin >> 3;
  cl = ICXmin >> 3;
  dh = (ICYmax - 7) >> 3;
  dl = (ICXmax - 7) >> 3;
  SetVideoMode(kModeGraphics);
  SetColor();
  DrawFrame();
  FormKAKB();
  FormPoligons();
  FormEdges();
  InitE();
  FormWtoL();
  FormLBufferOnRenderPath();
}

void DrawView() {
  ForgetKeptView();  // kept for the view before this drawing
  InitZBuffer();
  FormWtoE();
  FormNewFigur();
  PolygonPassOnRenderPath();
  EdgePass();
  SetConsoleFrame(ViewFrame());
  ++Drawn;
}

void ShowView() {
  Shown = ViewParams::Now();
  if (PutBackView(Shown))
    SetConsoleFrame(ViewFrame());
  else
    DrawView();
}

void KeepViewIfUnchanged() {
  if (ViewParams::Now() == Shown) KeepView(Shown);
}

long ViewsDrawn() { return Drawn; }

void ApplyKey(int Ch) {
  switch (Ch) {
    case kKeyEnter: InitE(); break;
    case kKeyPlus: Fokus = Fokus + 10; break;
    case kKeyMinus:
      // At 10 the key does nothing, so stepping down from 20 stops at 10, not 0.
      if (Fokus > 10) Fokus = Fokus - 10;
      break;
    case kScanUp:
      if (Ro > 10) Ro = Ro - 10;
      break;
    case kScanDown: Ro = Ro + 10; break;
    // The angles never land exactly on the wrap points: the comparisons are
    // strict, so a value a hair past 0 or 2 pi takes one more step.
    case kScanLeft: Tetta = Tetta < kFullTurn ? Tetta + kStepAngle : kStepAngle; break;
    case kScanRight: Tetta = Tetta > 0 ? Tetta - kStepAngle : kWrapHigh; break;
    case kScanPageUp: Phi = Phi > 0 ? Phi - kStepAngle : kWrapHigh; break;
    case kScanPageDown: Phi = Phi < kFullTurn ? Phi + kStepAngle : kStepAngle; break;
    default: break;
  }
}

// Mode 13h is 25 cells high, so scrolling by 25 empties a window of any height.
void BlankWindow() { ScrollWindowUp(25, 0, ch, cl, dh, dl); }

void ShutDown() { SetVideoMode(kModeText); }

void RunProgram() {
  StartUp();
  while (Turn(getch) != kKeyEsc) {
  }
  ShutDown();
}
