/*
 * Switches between the picture and the buffers, and prepares a buffer's grey view and caption.
 * MakeBufferView stores the band before drawing, because the greys are scaled by it and the
 * caption can then quote the same two codes.
 */
#include "host/buffers/shown.h"

#include "raster/zbuffer.h"
#include "shade/light_buffer.h"

Shown SwitchTo(Shown Now, Shown Asked) { return Now == Asked ? Shown::Picture : Asked; }

void MakeBufferView(Shown What, PixelAspect Aspect, BufferView& Out) {
  if (What == Shown::Light) {
    Out.Range = WrittenRange(LBuffer, kLightCells);
    LightPicture(LBuffer, Out.Range, Aspect, Out.Grey);
  } else {
    Out.Range = WrittenRange(ZBuffer, kScreenPixels);
    DepthPicture(ZBuffer, Out.Range, Out.Grey);
  }
}

std::string ShownCaption(Shown What, CodeRange R) {
  if (What == Shown::Picture) return {};
  std::string Text = What == Shown::Depth ? "depth buffer" : "light buffer";
  if (R.Empty()) return Text + ", nothing drawn";
  return Text + ", codes " + std::to_string(R.Far) + " far (dark) to " + std::to_string(R.Near) +
         " near (white)";
}
