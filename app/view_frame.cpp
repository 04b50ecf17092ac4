#include "app/view_frame.h"

#include "clip/depth_clip.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/figure.h"
#include "scene/state.h"
#include "shade/light_buffer.h"

Frame ViewFrame() {
  Frame F{FrameBuffer, PaletteRegisters};
  F.Depth = ZBuffer;
  F.Light = LBuffer;
  F.LightSize = kLightSize;
  F.View.Azimuth = Tetta * (180 / kPi);
  F.View.Polar = Phi * (180 / kPi);
  F.View.Distance = Ro;
  F.View.Focal = Fokus;
  F.View.Reach = ViewReach;
  return F;
}
