// The checked shading path on its own, pixel by pixel against the per-pixel
// code: batches of random pixels (so that some of every batch's decisions
// fall close to where they change and go to the exact path), with lower
// bounds that hold and with bounds that do not (so that the pass is done
// again with the bounds the pixels give). Then pixels whose light-buffer
// cell lies on the half between two or four cells, over a light buffer
// of blocks, so that only the lookup of every candidate cell settles them.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "fastpath/batch_kernels.h"
#include "fastpath/checked_shading.h"
#include "fastpath/dim_table.h"
#include "fastpath/pixel_batch.h"
#include "fastpath/polygon_batch.h"
#include "fastpath/render_path.h"
#include "pc/keys.h"
#include "raster/polygon_pass.h"
#include "scene/numeric.h"
#include "scene/state.h"
#include "scene/transform.h"
#include "shade/intensity.h"
#include "shade/light_buffer.h"

namespace {

PixelBatch Batch;
ShadeScratch Scratch;

struct Least {
  double Zl, DlSquared;
};

// Light coordinate Column (0 Xl, 1 Yl, 2 Zl) of an eye-space point, as
// Intensity computes it.
double LightCoordinate(const EyePoint& E, int Column) {
  return E.Xe * EtoL[0][Column] + E.Ye * EtoL[1][Column] + E.Ze * EtoL[2][Column] + EtoL[3][Column];
}
double LightDepth(const EyePoint& E) { return LightCoordinate(E, 2); }

// The true least light depth and squared light distance over the batch.
Least Measure(const ShadeInputs& S) {
  Least L{HUGE_VAL, HUGE_VAL};
  for (int k = 0; k < Batch.Count; ++k) {
    const EyePoint E = ReconstructEyePoint(
        Batch.Xst[k], kScreenCentreY - static_cast<int>(Batch.Row[k]), Batch.H[k]);
    const double Zl = LightDepth(E);
    const double DX = E.Xe - S.XeLight, DY = E.Ye - S.YeLight, DZ = E.Ze - S.ZeLight;
    L.Zl = std::fmin(L.Zl, Zl);
    L.DlSquared = std::fmin(L.DlSquared, DX * DX + DY * DY + DZ * DZ);
  }
  return L;
}

class CheckedShading : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (CheckedRenderPath() == RenderPath::Plain) GTEST_SKIP() << "no checked path on this machine";
    ResetAllState();
    StartUp();
  }
  void TearDown() override { ResetAllState(); }
};

// The light-buffer cell coordinates of a pixel, as Intensity computes them.
CellPosition CellOf(double Xst, double Row, double H) {
  const EyePoint E = ReconstructEyePoint(Xst, kScreenCentreY - static_cast<int>(Row), H);
  return LightCellPosition(LightCoordinate(E, 0), LightCoordinate(E, 1), LightDepth(E));
}

// Moves Xst and H by Newton steps until the cell coordinates asked for
// lie on the halfway points nearest them, to a few billionths of a cell:
// Xst alone for the X coordinate, H alone for the Y one, both for both.
// Those roundings are then never settled by the float value alone; only
// the lookup of both candidate cells settles them. False where that fails
// or leaves the batch's ranges.
bool PutOnAHalf(double& Xst, double Row, double& H, bool OnX, bool OnY) {
  const CellPosition Start = CellOf(Xst, Row, H);
  const double WantX = std::floor(Start.X) + 0.5, WantY = std::floor(Start.Y) + 0.5;
  for (int Step = 0; Step < 8; ++Step) {
    const CellPosition P = CellOf(Xst, Row, H);
    const double dXst = 1e-4, dH = 1e-2;
    const CellPosition PX = CellOf(Xst + dXst, Row, H), PH = CellOf(Xst, Row, H + dH);
    // The Jacobian of (X, Y) in (Xst, H), by forward differences.
    const double a = (PX.X - P.X) / dXst, b = (PH.X - P.X) / dH;
    const double c = (PX.Y - P.Y) / dXst, d = (PH.Y - P.Y) / dH;
    const double ex = P.X - WantX, ey = P.Y - WantY;
    if (OnX && OnY) {
      const double Det = a * d - b * c;
      Xst -= (d * ex - b * ey) / Det;
      H -= (a * ey - c * ex) / Det;
    } else if (OnX) {
      Xst -= ex / a;
    } else {
      H -= ey / d;
    }
    if (!(Xst >= 16 && Xst < 304 && H >= 16000 && H <= 60000)) return false;
  }
  const CellPosition End = CellOf(Xst, Row, H);
  return (!OnX || std::fabs(End.X - WantX) < 1e-9) && (!OnY || std::fabs(End.Y - WantY) < 1e-9);
}

struct Tally {
  int Compared = 0, Unsettled = 0;
  // Pixels put with a cell coordinate on a half that the shadow test
  // decides: the light faces their plane and their light depth is in range.
  int OnAHalf = 0, SettledOnAHalf = 0;
  // Of those, the ones whose other coordinate lies outside the buffer:
  // no candidate cell is probed.
  int Outside = 0, SettledOutside = 0;
};

// Shades random batches of the view the keys turn to, checked and per
// pixel, and compares them. With OnAHalf, two pixels of every three have a
// cell coordinate (X, Y or both) put on a half. HLeast is the least depth
// code the batch claims.
void ShadeRandomBatches(const char* Keys, bool OnAHalf, Tally& T, double HLeast = 16000) {
  InitE();
  for (const char* c = Keys; *c; ++c)
    ApplyKey(*c == 'U' ? kScanUp : *c == 'L' ? kScanLeft : kScanPageDown);
  FormWtoE();
  std::mt19937_64 Random(static_cast<unsigned>(std::string(Keys).size()) + 5);
  std::uniform_real_distribution<double> Column(16, 303.99), Depth(16000, 60000), Axis(-1, 1);
  std::uniform_int_distribution<int> Row(8, 191);
  const int Colours[] = {105, 145, 235, 63};
  std::vector<std::uint8_t> Frame(kBatchCapacity), Want(kBatchCapacity);
  std::vector<bool> Halved(kBatchCapacity), Out(kBatchCapacity);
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
        Batch.Row[k] = -(Row(Random) - kScreenCentreY);
        Batch.Offset[k] = static_cast<std::uint16_t>(k);
        Halved[k] = Out[k] = false;
        double Xst = Batch.Xst[k], H = Batch.H[k];
        const bool OnX = k % 3 == 1 || k % 6 == 5, OnY = k % 3 == 2;
        if (OnAHalf && k % 3 != 0 && PutOnAHalf(Xst, Batch.Row[k], H, OnX, OnY)) {
          Batch.Xst[k] = Xst, Batch.H[k] = H;
          Halved[k] = true;
          // The other coordinate a cell or more beyond the buffer's 1..298.
          const CellPosition P = CellOf(Xst, Batch.Row[k], H);
          const double Other = OnX && OnY ? kLightCentre : OnX ? P.Y : P.X;
          Out[k] = Other < -0.5 || Other > kLightLast + 0.5;
        }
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
    Batch.ValuesFinite = true;
    Batch.HLeast = HLeast, Batch.HMost = 60000, Batch.XstMost = 304, Batch.OffCentreMost = 144,
    Batch.RowMost = 92;
    Batch.HBound = Batch.XstBound = 0;
    for (int k = 0; k < kBatchCapacity; ++k) {
      const EyePoint E = ReconstructEyePoint(
          Batch.Xst[k], kScreenCentreY - static_cast<int>(Batch.Row[k]), Batch.H[k]);
      Want[k] =
          static_cast<std::uint8_t>(Intensity(E.Xe, E.Ye, E.Ze, Colour, N.A, N.B, N.C, 3) & 0xFF);
      const double Zl = LightDepth(E);
      const double Dot =
          N.A * (E.Xe - S.XeLight) + N.B * (E.Ye - S.YeLight) + N.C * (E.Ze - S.ZeLight);
      Halved[k] = Halved[k] && Dot > 0 && Zl >= ICSLmin && Zl <= ICSLmax;
    }

    // Bounds that hold (with a margin), then bounds the pixels break.
    const Least L = Measure(S);
    for (const double Scale : {0.97, 1.5}) {
      S.ZlAtLeast = L.Zl * Scale;
      S.DlSquaredAtLeast = L.DlSquared * Scale * Scale;
      std::fill(Frame.begin(), Frame.end(), 0);
      std::vector<bool> Settled(kBatchCapacity, true);
      if (ShadeChecked(KernelsOf(CheckedRenderPath())->CheckedPass, S, Batch, Scratch,
                       Frame.data())) {
        for (int u = 0; u < Scratch.Unsures; ++u) {
          const int k = Scratch.Unsure[u];
          ASSERT_TRUE(Batch.Visible[k]) << "hidden pixel " << k << " left to the exact path";
          Frame[k] = Want[k];  // what the exact path writes
          Settled[k] = false;
        }
        T.Unsettled += Scratch.Unsures;
      } else {
        ADD_FAILURE() << "batch " << b << " not covered by the checked path";
      }
      for (int k = 0; k < kBatchCapacity; ++k) {
        if (!Batch.Visible[k]) {
          ASSERT_EQ(Frame[k], 0) << "hidden pixel " << k << " written";
          continue;
        }
        ASSERT_EQ(Frame[k], Want[k]) << "batch " << b << " pixel " << k << " scale " << Scale;
        ++T.Compared;
        if (Halved[k]) ++T.OnAHalf, T.SettledOnAHalf += Settled[k];
        if (Halved[k] && Out[k]) ++T.Outside, T.SettledOutside += Settled[k];
      }
    }
  }
}

TEST_P(CheckedShading, GivesThePerPixelCodesIndices) {
  Tally T;
  ShadeRandomBatches(GetParam(), false, T);
  EXPECT_GT(T.Compared, 100000);
  EXPECT_LT(T.Unsettled, T.Compared / 10);  // the checked path settles most
}

// A light buffer of blocks of 3x3 cells, each all in shadow or all lit, and
// pixels whose cells lie on the halves between two or four cells: where
// the candidates lie in one block the pixel is settled, where they straddle
// two the per-pixel code's own rounding picks the block, and where its
// other coordinate lies beyond the buffer no candidate is looked up.
TEST_P(CheckedShading, SettlesCellsOnAHalfByBothCandidates) {
  constexpr int Across = kLightSize / 3;
  std::mt19937 Random(7);
  std::vector<std::uint16_t> Block(Across * Across);
  for (std::uint16_t& Code : Block) Code = Random() % 2 ? 65535 : 0;
  for (int y = 0; y < kLightSize; ++y)
    for (int x = 0; x < kLightSize; ++x)
      LBuffer[y * kLightSize + x] = Block[y / 3 * Across + x / 3];
  Tally T;
  ShadeRandomBatches(GetParam(), true, T);
  EXPECT_GT(T.Compared, 100000);
  EXPECT_GT(T.OnAHalf, T.Compared / 10);
  // The float value of their cell alone never settles them; those whose
  // candidates all lie in one block, and whose other decisions are
  // settled, are settled all the same.
  EXPECT_GT(T.SettledOnAHalf, T.OnAHalf / 4);
  // Those whose other coordinate lies beyond the buffer are probed by no
  // candidate: settled but for their other decisions.
  EXPECT_GT(T.Outside, T.OnAHalf / 20);
  EXPECT_GT(T.SettledOutside, T.Outside * 9 / 10);
}

// A batch whose least depth code lies a hair below 0, as a run in closed
// form that ends at the far limit leaves it, is still one the checked path
// covers; one with a code truly below 0, or whose values are marked as not
// all finite, is not.
TEST_P(CheckedShading, TakesBatchesThatReachTheFarLimit) {
  Tally T;
  ShadeRandomBatches(GetParam(), false, T, -1e-300);
  EXPECT_GT(T.Compared, 100000);
  ShadeInputs S;
  const Vertex Corner{0, 0, 300, 0};
  PrepareShadeInputs(S, &Corner, 1, PlaneNormal{0, 0, 1}, 3);
  S.SameColor = true, S.RGB = 64, S.Level0 = 41;
  struct Case {
    double Least;
    bool Finite, Covered;
  };
  for (const Case C :
       {Case{-1e-300, true, true}, Case{-1.0, true, false}, Case{-1e-300, false, false}}) {
    Batch.HLeast = C.Least;
    Batch.ValuesFinite = C.Finite;
    std::vector<std::uint8_t> Frame(kBatchCapacity);
    EXPECT_EQ(
        ShadeChecked(KernelsOf(CheckedRenderPath())->CheckedPass, S, Batch, Scratch, Frame.data()),
        C.Covered)
        << "least code " << C.Least << (C.Finite ? "" : ", values not all finite");
  }
}

// The default view, a near one and two over the poles.
INSTANTIATE_TEST_SUITE_P(Views, CheckedShading,
                         testing::Values("", "UUUUUUUUUU", "PPPPPPPPP", "LLLLPPPPPPPPPPPPP"));

}  // namespace
