// The fast render paths against the plain one, byte for byte: the frame,
// the screen depth buffer and the light buffer, over the reference views
// and a few hundred more drawn at random (angles anywhere, the viewer from
// 10 to 1000 away, focal lengths from 5 to 505, the light on and off).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "platform/vga.h"
#include "raster/render_path.h"
#include "raster/zbuffer.h"
#include "scene/state.h"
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
  std::uniform_real_distribution<double> Angle(0, 6.283185307179586), Unit(0, 1);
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

Picture Draw(const Params& P) {
  Ro = P.Ro, Tetta = P.Tetta, Phi = P.Phi, Fokus = P.Fokus;
  const std::int16_t Saved = Light;
  if (P.LightOff) Light = 0;
  BlankWindow();
  DrawView();
  Light = Saved;
  return {std::vector<std::uint8_t>(FrameBuffer, FrameBuffer + kFrameBytes),
          std::vector<std::uint16_t>(ZBuffer, ZBuffer + kScreenCells)};
}

// The first differing cell, for the message.
template <class T>
std::string FirstDifference(const std::vector<T>& A, const std::vector<T>& B) {
  for (std::size_t i = 0; i < A.size(); ++i)
    if (A[i] != B[i])
      return "cell " + std::to_string(i) + " (x " + std::to_string(i % 320) + ", y " +
             std::to_string(i / 320) + "): " + std::to_string(A[i]) + " plain, " +
             std::to_string(B[i]) + " fast";
  return "none";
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
  EXPECT_EQ(Plain, Fast) << FirstDifference(Plain, Fast);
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
    EXPECT_TRUE(Same) << P.Name << ": frame " << FirstDifference(Plain.Frame, Fast.Frame)
                      << "; depth " << FirstDifference(Plain.Depth, Fast.Depth);
    if (!Same && ++Failures == 5) break;
  }
}

INSTANTIATE_TEST_SUITE_P(AllFastPaths, FastPath,
                         testing::Values(RenderPath::Portable, RenderPath::Sse2, RenderPath::Avx2, RenderPath::Avx2Checked),
                         [](const testing::TestParamInfo<RenderPath>& I) {
                           return std::string(RenderPathName(I.param));
                         });

}  // namespace
