#include "app/inspect.h"

#include <cstring>

#include "app/program.h"
#include "clip/depth_clip.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"

namespace {

// What the view left, put back after each drawing again: the frame on
// screen points at these buffers.
std::uint8_t SavedPicture[kScreenPixels];
std::uint16_t SavedDepth[kScreenPixels];
std::uint16_t SavedLight[kLightCells];

int ViewPolygons() { return static_cast<int>(PolygonCount(NewPg)); }

}  // namespace

void ApplyVisit(PixelState& S, const PixelVisit& V) {
  if (!V.Written) return;
  S.Colour = V.Colour;
  if (S.Depth < V.DepthAfter) S.Depth = V.DepthAfter;
}

void RedrawWatched(const DrawWatch& W, const RedrawHooks& Hooks) {
  std::memcpy(SavedPicture, FrameBuffer, sizeof SavedPicture);
  std::memcpy(SavedDepth, ZBuffer, sizeof SavedDepth);
  // The frame began on the window that the last turn blanked (or the
  // start-up's clear), with the border around it; the view's pixels all
  // lie inside the window.
  BlankWindow();
  InitZBuffer();
  FormWtoE();
  FormNewFigur();
  if (Hooks.AtStart) Hooks.AtStart(Hooks.Context);
  PolygonPassWatched(W);
  EdgePassWatched(W, ViewPolygons());
  if (Hooks.AtEnd) Hooks.AtEnd(Hooks.Context);
  std::memcpy(FrameBuffer, SavedPicture, sizeof SavedPicture);
  std::memcpy(ZBuffer, SavedDepth, sizeof SavedDepth);
}

bool InspectPixel(int X, int Y, PixelHistory& Out) {
  if (X < 0 || X > kScreenLastColumn || Y < 0 || Y > kScreenLastRow) return false;
  Out = PixelHistory{};
  Out.X = X;
  Out.Y = Y;
  const auto Index = static_cast<std::uint16_t>(Y * kScreenWidth + X);
  DrawWatch W;
  W.Index = Index;
  W.Context = &Out;
  W.Visit = [](const PixelVisit& V, void* C) {
    auto& H = *static_cast<PixelHistory*>(C);
    ApplyVisit(H.Final, V);
    if (H.Count < kHistoryCapacity)
      H.Visits[H.Count++] = V;
    else
      ++H.Missed;
  };
  struct Watched {
    PixelHistory* H;
    std::uint16_t Index;
  } Pixel{&Out, Index};
  RedrawHooks Hooks;
  Hooks.Context = &Pixel;
  Hooks.AtStart = [](void* P) {
    auto& C = *static_cast<Watched*>(P);
    C.H->Initial = {FrameBuffer[C.Index], ZBuffer[C.Index]};
    C.H->Final = C.H->Initial;
    C.H->Steps = ViewPolygons();
  };
  Hooks.AtEnd = [](void* P) {
    auto& C = *static_cast<Watched*>(P);
    C.H->Frame = {FrameBuffer[C.Index], ZBuffer[C.Index]};
  };
  RedrawWatched(W, Hooks);
  return true;
}

void InspectSteps(FrameSteps& Out) {
  Out = FrameSteps{};
  DrawWatch W;
  W.All = true;
  W.Context = &Out;
  W.PolygonStarts = [](int Step, int Source, const PlaneNormal&, const Pixel* List, void* C) {
    auto& F = *static_cast<FrameSteps*>(C);
    StepSummary& S = F.Steps[Step];
    S.Step = Step;
    S.Source = Source;
    S.Scanned = List != nullptr;
    S.Corners = List ? ListCornerCount(List) : 0;
  };
  W.Visit = [](const PixelVisit& V, void* C) {
    StepSummary& S = static_cast<FrameSteps*>(C)->Steps[V.Step];
    ++S.Reached;
    if (V.Written) ++S.Written;
  };
  RedrawHooks Hooks;
  Hooks.Context = &Out;
  Hooks.AtStart = [](void* C) {
    auto& F = *static_cast<FrameSteps*>(C);
    F.Count = ViewPolygons() + 1;
    StepSummary& Edges = F.Steps[F.Count - 1];
    Edges.Step = F.Count - 1;
    Edges.Scanned = EdgeCount(NewEdge) > 0;
  };
  RedrawWatched(W, Hooks);
}

void StepPicture(int Step, std::uint8_t* Pixels) {
  struct Wanted {
    int Step;
    std::uint8_t* Pixels;
  } Want{Step, Pixels};
  DrawWatch W;
  W.Index = 0;
  W.Context = &Want;
  W.StepDone = [](int Done, void* P) {
    auto& C = *static_cast<Wanted*>(P);
    if (Done == C.Step) std::memcpy(C.Pixels, FrameBuffer, kScreenPixels);
  };
  RedrawHooks Hooks;
  Hooks.Context = &Want;
  Hooks.AtStart = [](void* P) {
    auto& C = *static_cast<Wanted*>(P);
    // Before the first step, and past the last: the frame as it began, and
    // as it ends.
    if (C.Step < 0) std::memcpy(C.Pixels, FrameBuffer, kScreenPixels);
    if (C.Step > ViewPolygons()) C.Step = ViewPolygons();
  };
  RedrawWatched(W, Hooks);
}

namespace {

// The light pass again (it uses the polygon list as its work list, so the
// view's list is made again after it), with the light buffer put back.
void RelightWatched(const LightWatch& W) {
  std::memcpy(SavedLight, LBuffer, sizeof SavedLight);
  FormLBufferWatched(W);
  std::memcpy(LBuffer, SavedLight, sizeof SavedLight);
  FormWtoE();
  FormNewFigur();
}

}  // namespace

void InspectLightSteps(LightSteps& Out) {
  Out = LightSteps{};
  LightWatch W;
  W.Context = &Out;
  W.PolygonStarts = [](int Step, int Source, void* C) {
    auto& L = *static_cast<LightSteps*>(C);
    StepSummary& S = L.Steps[L.Count++];
    S.Step = Step;
    S.Source = Source;
    S.Scanned = true;
  };
  W.Raised = [](int, std::int32_t, std::uint16_t, std::uint16_t, void* C) {
    auto& L = *static_cast<LightSteps*>(C);
    ++L.Steps[L.Count - 1].Written;
  };
  RelightWatched(W);
}

void LightStepCells(int Step, std::uint16_t* Cells) {
  struct Wanted {
    int Step, Done;
    std::uint16_t* Cells;
  } Want{Step, 0, Cells};
  if (Step < 0) std::memset(Cells, 0, sizeof(std::uint16_t) * kLightCells);
  LightWatch W;
  W.Context = &Want;
  W.StepDone = [](int, void* P) {
    auto& C = *static_cast<Wanted*>(P);
    // The last step, or the one asked for, whichever comes first.
    if (C.Done++ <= C.Step) std::memcpy(C.Cells, LBuffer, sizeof(std::uint16_t) * kLightCells);
  };
  RelightWatched(W);
}
