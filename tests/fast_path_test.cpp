// The fast render paths against the plain one, byte for byte: the frame,
// the screen depth buffer and the light buffer, over the reference views
// and a few hundred more drawn at random (angles anywhere, the viewer from
// 10 to 1000 away, focal lengths from 5 to 505, the light on and off).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "check/first_difference.h"
#include "check/reference_check.h"
#include "clip/depth_clip.h"
#include "fastpath/render_path.h"
#include "pc/vga.h"
#include "raster/polygon_pass.h"
#include "raster/zbuffer.h"
#include "render_path_fixture.h"
#include "scene/angles.h"
#include "scene/state.h"
#include "scene/table_counts.h"
#include "scene/transform.h"
#include "shade/light_buffer.h"
#include "views.h"

namespace {

struct Params {
  double Ro, Tetta, Phi, Fokus;
  bool LightOff;
  std::string Name;
};

std::vector<Params> ManyViews() {
  std::vector<Params> Out;
  StartUp();
  for (const ViewCase& V : ReferenceViews()) {
    InitE();
    Fokus = 145;
    for (const int Ch : KeyCodesOf(V.Keys)) ApplyKey(Ch);
    Out.push_back({Ro, Tetta, Phi, Fokus, V.LightOff, V.Keys});
  }
  std::mt19937 Random(20240611);
  std::uniform_real_distribution<double> Angle(0, kFullTurn), Unit(0, 1);
  for (int k = 0; k < 300; ++k) {
    const double Ro = 10 + 990 * Unit(Random) * Unit(Random);  // more of them near
    Out.push_back({Ro, Angle(Random), Angle(Random), 5 + 500 * Unit(Random) * Unit(Random),
                   k % 10 == 9, "random " + std::to_string(k)});
  }
  return Out;
}

struct Picture {
  std::vector<std::uint8_t> Frame;
  std::vector<std::uint16_t> Depth;
};

Picture Snapshot() {
  return {std::vector<std::uint8_t>(FrameBuffer, FrameBuffer + kScreenPixels),
          std::vector<std::uint16_t>(ZBuffer, ZBuffer + kScreenPixels)};
}

// The polygons in NewPg drawn alone on Path, on a blank window.
Picture PolygonPassOn(RenderPath Path) {
  SetRenderPath(Path);
  BlankWindow();
  InitZBuffer();
  PolygonPassOnRenderPath();
  return Snapshot();
}

Picture Draw(const Params& P) {
  Ro = P.Ro, Tetta = P.Tetta, Phi = P.Phi, Fokus = P.Fokus;
  const std::int16_t Saved = Light;
  if (P.LightOff) Light = 0;
  BlankWindow();
  DrawView();
  Light = Saved;
  return Snapshot();
}

// Where a picture drawn on the path in test differs from the plain path's.
std::string Difference(const Picture& Plain, const Picture& Fast) {
  return reference_check::DescribeDifference(
      reference_check::FirstDifference(Fast.Frame.data(), Fast.Depth.data(), Plain.Frame.data(),
                                       Plain.Depth.data()),
      CurrentRenderPath());
}

class FastPath : public testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    if (!RenderPathAvailable(GetParam())) GTEST_SKIP() << "not supported by this machine";
    ResetAllState();
  }
  void TearDown() override {
    SetRenderPath(BestRenderPath());
    ResetAllState();
  }
};

TEST_P(FastPath, BuildsTheSameLightBuffer) {
  SetRenderPath(RenderPath::Plain);
  StartUp();
  const std::vector<std::uint16_t> Plain(LBuffer, LBuffer + kLightCells);
  ResetAllState();
  SetRenderPath(GetParam());
  StartUp();
  const std::vector<std::uint16_t> Fast(LBuffer, LBuffer + kLightCells);
  EXPECT_EQ(Plain, Fast) << check::DescribeDifference(
      "light cell", Fast.data(), Plain.data(), kLightCells, RenderPathName(GetParam()), "Plain");
}

TEST_P(FastPath, DrawsEveryViewAsThePlainPathDoes) {
  const std::vector<Params> Views = ManyViews();
  ResetAllState();
  StartUp();
  int Failures = 0;
  for (const Params& P : Views) {
    SetRenderPath(RenderPath::Plain);
    const Picture Plain = Draw(P);
    SetRenderPath(GetParam());
    const Picture Fast = Draw(P);
    const bool Same = Plain.Frame == Fast.Frame && Plain.Depth == Fast.Depth;
    EXPECT_TRUE(Same) << P.Name << ": " << Difference(Plain, Fast);
    if (!Same && ++Failures == 5) break;
  }
}

// Polygons whose corners differ in colour, so that the colour value steps
// along the runs (the figure's own polygons each have one colour), beside
// one-colour ones, drawn over each other from the default view.
TEST_P(FastPath, DrawsPolygonsOfManyColoursAsThePlainPathDoes) {
  StartUp();
  std::mt19937 Random(99);
  std::uniform_real_distribution<double> Offset(-60, 60), Depth(320, 520);
  std::uniform_int_distribution<int> Level(1, 63), Ramp(0, 3);
  for (int Round = 0; Round < 20; ++Round) {
    const int Count = 12;
    for (int p = 0; p < Count; ++p) {
      // A triangle or quadrilateral facing the viewer, around a random
      // point; every other one of one colour.
      const double Cx = Offset(Random), Cy = Offset(Random), Z = Depth(Random);
      const int Corners = 3 + p % 2, Base = Ramp(Random) * 64;
      for (int i = 0; i < Corners; ++i) {
        const double a = -kFullTurn * i / Corners;
        NewPg[p].P[i] = {Cx + 40 * std::cos(a), Cy + 40 * std::sin(a), Z + 10 * i,
                         static_cast<std::int16_t>(Base + (p % 3 == 0 ? 40 : Level(Random)))};
      }
      SetSourceIndex(NewPg[p], p);
      SetCornerCount(NewPg[p], Corners);
    }
    SetPolygonCount(NewPg, Count);
    const Picture Pictures[2] = {PolygonPassOn(RenderPath::Plain), PolygonPassOn(GetParam())};
    ASSERT_EQ(Pictures[0].Frame, Pictures[1].Frame)
        << "round " << Round << ": " << Difference(Pictures[0], Pictures[1]);
    ASSERT_EQ(Pictures[0].Depth, Pictures[1].Depth)
        << "round " << Round << ": " << Difference(Pictures[0], Pictures[1]);
  }
}

// A square at a depth whose code is a whole number and a half (with the
// default limits KA / Z is a whole number there and KB 32767.5): every run
// of it has that code throughout, where the rounding goes down, so no run
// can be taken in closed form and each is summed. Drawn alone from the
// default view with the light on, where the figure's shadow falls on it and
// beside that.
TEST_P(FastPath, DrawsDepthCodesOnAHalfAsThePlainPathDoes) {
  StartUp();
  DrawView();  // the view's transforms
  for (const double Z : {300.0, 450.0, 500.0}) {
    ASSERT_EQ(KA / Z - KB - std::floor(KA / Z - KB), 0.5) << "depth " << Z;
    const double Lift = (Z - 400) / 2;
    // In the order that makes its normal point away from the viewer, as the
    // pass expects of the faces it is given.
    const double Corners[4][2] = {{-50, -50}, {50, -50}, {50, 50}, {-50, 50}};
    for (int i = 0; i < 4; ++i) NewPg[0].P[i] = {Corners[i][0], Corners[i][1] + Lift, Z, 100};
    SetSourceIndex(NewPg[0], 0);
    SetCornerCount(NewPg[0], 4);
    SetPolygonCount(NewPg, 1);
    const Picture Pictures[2] = {PolygonPassOn(RenderPath::Plain), PolygonPassOn(GetParam())};
    // The square shows, with its code rounded down.
    EXPECT_GT(std::count(Pictures[0].Depth.begin(), Pictures[0].Depth.end(), KA / Z - KB - 0.5),
              500)
        << "depth " << Z;
    ASSERT_EQ(Pictures[0].Frame, Pictures[1].Frame) << Difference(Pictures[0], Pictures[1]);
    ASSERT_EQ(Pictures[0].Depth, Pictures[1].Depth) << Difference(Pictures[0], Pictures[1]);
  }
}

INSTANTIATE_TEST_SUITE_P(AllFastPaths, FastPath, testing::ValuesIn(kBatchedPaths), PathName);

}  // namespace
