#include "host/show/shown.h"

#include <cstring>

Shown SwitchTo(Shown Now, Shown Asked) { return Now == Asked ? Shown::Picture : Asked; }

void MakeBufferView(Shown What, const Frame& F, PixelAspect Aspect, BufferView& Out) {
  if (What == Shown::Light && F.Light) {
    Out.Range = WrittenRange(F.Light, F.LightSize * F.LightSize);
    LightPicture(F.Light, F.LightSize, Out.Range, Aspect, Out.Grey);
  } else if (What == Shown::Depth && F.Depth) {
    Out.Range = WrittenRange(F.Depth, kScreenPixels);
    DepthPicture(F.Depth, Out.Range, Out.Grey);
  } else {
    Out.Range = CodeRange{};
    std::memset(Out.Grey, 0, sizeof Out.Grey);
  }
}

std::string ShownCaption(Shown What, CodeRange R) {
  if (What == Shown::Picture) return {};
  std::string Text = What == Shown::Depth ? "depth buffer" : "light buffer";
  if (R.Empty()) return Text + ", nothing drawn";
  return Text + ", codes " + std::to_string(R.Far) + " far (dark) to " + std::to_string(R.Near) +
         " near (white)";
}
