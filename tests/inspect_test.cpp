// The inspector held to the picture: for every pixel of a table of views,
// what the watched plain passes say they did there adds up to the frame and
// the depth buffer that every render path draws; the steps' pictures end in
// the frame and change only pixels their polygon says it wrote; the shading
// of every written pixel agrees with the light buffer; the light pass's
// steps end in the light buffer. Nothing the inspector does changes what is
// on screen.
#include "app/inspect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "clip/depth_clip.h"
#include "fastpath/render_path.h"
#include "pc/vga.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "shade/light_buffer.h"
#include "views.h"

namespace {

struct InspectedView {
  const char* Name;
  ViewCase View;
};

void PrintTo(const InspectedView& V, std::ostream* Out) { *Out << V.Name; }

const InspectedView kViews[] = {
    {"default", {"", false}},
    {"inside the cube", {"Up*28", false}},
    {"north pole", {"PageUp*6", false}},
    {"south pole", {"PageDown*12", false}},
    {"far", {"Down*25,Left*4", false}},
    {"every polygon clipped", {"Down*60", false}},
    {"light off", {"Right*5,PageDown*2", true}},
};

struct Buffers {
  std::vector<std::uint8_t> Picture;
  std::vector<std::uint16_t> Depth, Light;
};

Buffers Now() {
  return {{FrameBuffer, FrameBuffer + kScreenPixels},
          {ZBuffer, ZBuffer + kScreenPixels},
          {LBuffer, LBuffer + kLightCells}};
}

// Every pixel's visits in one watched drawing: the state they leave and
// which steps wrote it.
struct EveryPixel {
  std::vector<PixelState> State = std::vector<PixelState>(kScreenPixels);
  std::vector<std::uint64_t> WrittenBy = std::vector<std::uint64_t>(kScreenPixels);
  std::vector<PixelVisit> Written;    // a sample of written visits, for the shading checks
  std::vector<std::uint8_t> Initial;  // the picture as the frame began
  int Polygons = 0;
};

EveryPixel WatchEveryPixel() {
  EveryPixel E;
  DrawWatch W;
  W.All = true;
  W.Context = &E;
  W.Visit = [](const PixelVisit& V, void* C) {
    auto& Seen = *static_cast<EveryPixel*>(C);
    ApplyVisit(Seen.State[V.Index], V);
    if (!V.Written) return;
    Seen.WrittenBy[V.Index] |= std::uint64_t{1} << V.Step;
    if (Seen.Written.size() < 4000) Seen.Written.push_back(V);
  };
  RedrawHooks Hooks;
  Hooks.Context = &E;
  Hooks.AtStart = [](void* C) {
    auto& Seen = *static_cast<EveryPixel*>(C);
    for (int i = 0; i < kScreenPixels; ++i) Seen.State[i] = {FrameBuffer[i], ZBuffer[i]};
    Seen.Initial.assign(FrameBuffer, FrameBuffer + kScreenPixels);
    Seen.Polygons = static_cast<int>(PolygonCount(NewPg));
  };
  RedrawWatched(W, Hooks);
  return E;
}

class Inspector : public testing::TestWithParam<InspectedView> {
 protected:
  void SetUp() override {
    ResetAllState();
    StartUp();
  }
  void TearDown() override {
    SetRenderPath(BestRenderPath());
    ResetAllState();
  }
  // The view drawn, and left with its light as it was drawn (DrawCase puts
  // the light back on after it), for the inspector to draw it again.
  const ViewCase& DrawTheView() {
    DrawCase(GetParam().View);
    if (GetParam().View.LightOff) Light = 0;
    return GetParam().View;
  }
};

TEST_P(Inspector, EveryPixelsHistoryEndsInTheFrameOfEveryPath) {
  // DrawCase puts Light back after the view: the watched drawing needs the
  // view's.
  for (const RenderPath Path : kRenderPaths) {
    if (!RenderPathAvailable(Path)) continue;
    SetRenderPath(Path);
    DrawTheView();
    const EveryPixel Again = WatchEveryPixel();
    Light = 1;
    int Wrong = 0;
    for (int i = 0; i < kScreenPixels && Wrong < 5; ++i) {
      if (Again.State[i].Colour == FrameBuffer[i] && Again.State[i].Depth == ZBuffer[i]) continue;
      ++Wrong;
      ADD_FAILURE() << RenderPathName(Path) << ": pixel (" << i % kScreenWidth << ", "
                    << i / kScreenWidth << ") history ends in " << int{Again.State[i].Colour}
                    << " depth " << Again.State[i].Depth << ", the frame holds "
                    << int{FrameBuffer[i]} << " depth " << ZBuffer[i];
    }
  }
}

TEST_P(Inspector, OnePixelsHistoryIsItsWholeStoryAndTheFrameIsUntouched) {
  DrawTheView();
  const EveryPixel E = WatchEveryPixel();
  const Buffers Before = Now();
  static PixelHistory H;
  for (int Y = 3; Y < kScreenHeight; Y += 23) {
    for (int X = 5; X < kScreenWidth; X += 29) {
      ASSERT_TRUE(InspectPixel(X, Y, H));
      const int i = Y * kScreenWidth + X;
      EXPECT_EQ(H.Final.Colour, FrameBuffer[i]) << X << "," << Y;
      EXPECT_EQ(H.Final.Depth, ZBuffer[i]) << X << "," << Y;
      EXPECT_EQ(H.Frame.Colour, FrameBuffer[i]);
      EXPECT_EQ(H.Frame.Depth, ZBuffer[i]);
      EXPECT_EQ(H.Missed, 0);
      std::uint64_t Steps = 0;
      for (int k = 0; k < H.Count; ++k) {
        const PixelVisit& V = H.Visits[k];
        EXPECT_EQ(V.X, X);
        EXPECT_EQ(V.Y, Y);
        if (k > 0) {
          EXPECT_GE(V.Step, H.Visits[k - 1].Step) << "in drawing order";
        }
        if (V.Written) Steps |= std::uint64_t{1} << V.Step;
        EXPECT_EQ(V.Written, V.Test.Pass);
      }
      EXPECT_EQ(Steps, E.WrittenBy[i]) << X << "," << Y;
    }
  }
  EXPECT_FALSE(InspectPixel(-1, 0, H));
  EXPECT_FALSE(InspectPixel(0, kScreenHeight, H));
  const Buffers After = Now();
  EXPECT_EQ(Before.Picture, After.Picture);
  EXPECT_EQ(Before.Depth, After.Depth);
  EXPECT_EQ(Before.Light, After.Light);
}

TEST_P(Inspector, WrittenPixelsAgreeWithTheDepthTestAndTheLightBuffer) {
  const ViewCase& View = DrawTheView();
  const EveryPixel E = WatchEveryPixel();
  for (const PixelVisit& V : E.Written) {
    const DepthTestTrace& T = V.Test;
    // Written: in front of its own cell, or within the tolerance and in
    // front of the neighbour that decided.
    ASSERT_GE(T.Decider, 0);
    EXPECT_LT(T.Cells[0], T.T);
    EXPECT_LT(T.Cells[T.Decider], T.U);
    for (int k = 1; k < T.Decider; ++k)
      if (T.There[k]) {
        EXPECT_GE(T.Cells[k], T.U) << "an earlier neighbour would have decided";
      }
    EXPECT_EQ(V.DepthBefore, T.Cells[0]);
    EXPECT_EQ(V.DepthAfter, std::max(T.Cells[0], T.U));
    const ShadingTrace& S = V.Shade;
    EXPECT_EQ(S.Result & 0xFF, V.Colour);
    EXPECT_EQ(S.Ramp + S.Dimmed + S.Raise, S.Result);
    EXPECT_EQ(S.LightOn, !View.LightOff);
    if (!S.LightOn) continue;
    if (S.Cx >= 0 && S.Cx < kLightSize && S.Cy >= 0 && S.Cy < kLightSize) {
      EXPECT_EQ(S.Stored, LBuffer[S.Cy * kLightSize + S.Cx]) << "the light buffer's cell";
    }
    EXPECT_EQ(S.Shadow, S.Consulted && S.InRange && S.Stored >= S.Threshold);
    if (S.Shadow) {
      EXPECT_EQ(S.Raise, 0);
    }
  }
}

TEST_P(Inspector, StepsEndInTheFrameAndChangeOnlyWhatTheirPolygonWrote) {
  DrawTheView();
  const Buffers Frame = Now();
  const EveryPixel E = WatchEveryPixel();
  FrameSteps Steps;
  InspectSteps(Steps);
  ASSERT_EQ(Steps.Count, E.Polygons + 1);
  std::vector<std::uint8_t> Last(kScreenPixels), Next(kScreenPixels);
  StepPicture(-1, Last.data());
  EXPECT_EQ(Last, E.Initial) << "before the first step, the blanked window";
  for (int k = 0; k < Steps.Count; ++k) {
    StepPicture(k, Next.data());
    int Changed = 0, Wrote = 0;
    for (int i = 0; i < kScreenPixels; ++i) {
      const bool WrittenHere = (E.WrittenBy[i] >> k) & 1;
      Wrote += WrittenHere;
      if (Next[i] == Last[i]) continue;
      ++Changed;
      EXPECT_TRUE(WrittenHere) << "step " << k << " changed (" << i % kScreenWidth << ", "
                               << i / kScreenWidth << ") without writing it";
    }
    EXPECT_LE(Changed, Steps.Steps[k].Written);
    EXPECT_EQ(Wrote, Steps.Steps[k].Written) << "step " << k;
    EXPECT_LE(Steps.Steps[k].Written, Steps.Steps[k].Reached);
    if (!Steps.Steps[k].Scanned) {
      EXPECT_EQ(Steps.Steps[k].Reached, 0);
    }
    Last.swap(Next);
  }
  EXPECT_EQ(Last, Frame.Picture) << "the last step is the frame";
  StepPicture(Steps.Count + 5, Next.data());
  EXPECT_EQ(Next, Frame.Picture);
  const Buffers After = Now();
  EXPECT_EQ(After.Picture, Frame.Picture);
  EXPECT_EQ(After.Depth, Frame.Depth);
}

INSTANTIATE_TEST_SUITE_P(Views, Inspector, testing::ValuesIn(kViews),
                         [](const testing::TestParamInfo<InspectedView>& I) {
                           std::string Name;
                           for (const char* c = I.param.Name; *c; ++c)
                             Name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return Name;
                         });

TEST(InspectorLight, StepsEndInTheLightBufferAndLeaveTheViewAsItWas) {
  ResetAllState();
  StartUp();
  DrawView();
  const Buffers Before = Now();
  const double Polygons = PolygonCount(NewPg);
  LightSteps Steps;
  InspectLightSteps(Steps);
  ASSERT_GT(Steps.Count, 0);
  std::vector<std::uint16_t> Last(kLightCells), Next(kLightCells);
  LightStepCells(-1, Last.data());
  EXPECT_EQ(Last, std::vector<std::uint16_t>(kLightCells, 0));
  for (int k = 0; k < Steps.Count; ++k) {
    LightStepCells(k, Next.data());
    int Raised = 0;
    for (int i = 0; i < kLightCells; ++i) {
      EXPECT_GE(Next[i], Last[i]) << "a light cell only ever comes nearer";
      Raised += Next[i] != Last[i];
    }
    EXPECT_EQ(Raised, Steps.Steps[k].Written) << "light step " << k;
    EXPECT_GE(Steps.Steps[k].Source, 0);
    Last.swap(Next);
  }
  EXPECT_EQ(Last, Before.Light);
  const Buffers After = Now();
  EXPECT_EQ(After.Light, Before.Light);
  EXPECT_EQ(After.Picture, Before.Picture);
  EXPECT_EQ(PolygonCount(NewPg), Polygons) << "the view's polygon list is made again";
  ResetAllState();
}

}  // namespace
