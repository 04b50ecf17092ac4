// The checked shading path on its own, pixel by pixel against the per-pixel
// code: batches of random pixels (so that some of every batch's decisions
// fall close to where they change and go to the exact path), with lower
// bounds that hold and with bounds that do not (so that the pass is done
// again with the bounds the pixels give).
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "raster/polygon_batch.h"
#include "raster/polygon_pass.h"
#include "raster/render_path.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/dim_table.h"
#include "shade/intensity.h"
#include "shade/intensity_batch.h"

#if defined(__x86_64__)

namespace {

PixelBatch Batch;
ShadeScratch Scratch;

struct Least {
  double Zl, Sum;
};

// The true least light depth and squared light distance over the batch.
Least Measure(const ShadeInputs& S) {
  Least L{HUGE_VAL, HUGE_VAL};
  for (int k = 0; k < Batch.Count; ++k) {
    const EyePoint E = ReconstructEyePoint(Batch.Xst[k], 100 - static_cast<int>(Batch.Row[k]), Batch.H[k]);
    const double Zl = E.Xe * EtoL[0][2] + E.Ye * EtoL[1][2] + E.Ze * EtoL[2][2] + EtoL[3][2];
    const double DX = E.Xe - S.XeLight, DY = E.Ye - S.YeLight, DZ = E.Ze - S.ZeLight;
    L.Zl = std::fmin(L.Zl, Zl);
    L.Sum = std::fmin(L.Sum, DX * DX + DY * DY + DZ * DZ);
  }
  return L;
}

class CheckedShading : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (!RenderPathAvailable(RenderPath::Avx2Checked)) GTEST_SKIP() << "no AVX2 on this machine";
    ResetAllState();
    StartUp();
  }
  void TearDown() override { ResetAllState(); }
};

TEST_P(CheckedShading, GivesThePerPixelCodesIndices) {
  InitE();
  for (const char* c = GetParam(); *c; ++c) ApplyKey(*c == 'U' ? 72 : *c == 'L' ? 75 : 81);
  FormWtoE();
  std::mt19937_64 Random(static_cast<unsigned>(std::string(GetParam()).size()) + 5);
  std::uniform_real_distribution<double> Column(16, 303.99), Depth(16000, 60000), Axis(-1, 1);
  std::uniform_int_distribution<int> Row(8, 191);
  const int Colours[] = {105, 145, 235, 63};
  std::vector<std::uint8_t> Frame(kBatchCapacity), Want(kBatchCapacity);
  int Compared = 0, Unsettled = 0;
  for (int b = 0; b < 120; ++b) {
    // A random plane normal and colour for the batch.
    double A = Axis(Random), B = Axis(Random), C = Axis(Random);
    const double D = std::sqrt(A * A + B * B + C * C);
    const PlaneNormal N{A / D, B / D, C / D};
    const int Colour = Colours[b % 4];
    const Vertex Corner{0, 0, 300, 0};
    ShadeInputs S;
    PrepareShadeInputs(S, &Corner, 1, N, 3);
    S.SameColor = true;
    S.RGB = (Colour / 64) * 64;
    S.Level0 = Colour - S.RGB;
    S.Dim = DimThresholds(static_cast<int>(S.Level0));
    S.DimSteps = static_cast<int>(S.Level0);

    Batch.Count = kBatchCapacity;
    for (int k = 0; k < kBatchCapacity + kBatchLanes; ++k) {
      const int j = k < kBatchCapacity ? k : 0;
      if (k < kBatchCapacity) {
        Batch.Xst[k] = Column(Random);
        Batch.H[k] = Depth(Random);
        Batch.Row[k] = -(Row(Random) - 100);
        Batch.Offset[k] = static_cast<std::uint16_t>(k);
      } else {
        Batch.Xst[k] = Batch.Xst[j], Batch.H[k] = Batch.H[j], Batch.Row[k] = Batch.Row[j];
        Batch.Offset[k] = 0;
      }
      Batch.V[k] = Colour;
      Batch.Visible[k] = k < kBatchCapacity && k % 7 != 3;  // a few hidden ones
    }
    for (int k = 0; k < kBatchCapacity + kBatchLanes; ++k) {
      Batch.HF[k] = static_cast<float>(Batch.H[k]);
      Batch.XstF[k] = static_cast<float>(Batch.Xst[k]);
      Batch.RowF[k] = static_cast<float>(Batch.Row[k]);
    }
    Batch.HLeast = 16000, Batch.HMost = 60000, Batch.XstMost = 304, Batch.OffCentreMost = 144,
    Batch.RowMost = 92;
    Batch.HError = Batch.XstError = 0;
    for (int k = 0; k < kBatchCapacity; ++k) {
      const EyePoint E = ReconstructEyePoint(Batch.Xst[k], 100 - static_cast<int>(Batch.Row[k]), Batch.H[k]);
      Want[k] = static_cast<std::uint8_t>(Intensity(E.Xe, E.Ye, E.Ze, Colour, N.A, N.B, N.C, 3) & 0xFF);
    }

    // Bounds that hold (with room), then bounds the pixels break.
    const Least L = Measure(S);
    for (const double Scale : {0.97, 1.5}) {
      S.ZlAtLeast = L.Zl * Scale;
      S.SumAtLeast = L.Sum * Scale * Scale;
      std::fill(Frame.begin(), Frame.end(), 0);
      if (ShadePixelsAvx2Checked(S, Batch, Scratch, Frame.data())) {
        for (int u = 0; u < Scratch.Unsures; ++u) {
          const int k = Scratch.Unsure[u];
          ASSERT_TRUE(Batch.Visible[k]) << "hidden pixel " << k << " left to the exact path";
          Frame[k] = Want[k];  // what the exact path writes
        }
        Unsettled += Scratch.Unsures;
      } else {
        ADD_FAILURE() << "batch " << b << " not covered by the checked path";
      }
      for (int k = 0; k < kBatchCapacity; ++k) {
        if (!Batch.Visible[k]) {
          ASSERT_EQ(Frame[k], 0) << "hidden pixel " << k << " written";
          continue;
        }
        ASSERT_EQ(Frame[k], Want[k]) << "batch " << b << " pixel " << k << " scale " << Scale;
        ++Compared;
      }
    }
  }
  EXPECT_GT(Compared, 100000);
  EXPECT_LT(Unsettled, Compared / 10);  // the checked path settles most
}

// The default view, a near one and two over the poles.
INSTANTIATE_TEST_SUITE_P(Views, CheckedShading, testing::Values("", "UUUUUUUUUU", "PPPPPPPPP", "LLLLPPPPPPPPPPPPP"));

}  // namespace

#endif
