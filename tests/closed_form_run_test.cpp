// The closed-form run values against the repeated additions they stand for:
// where the closed form calls its depth codes sure they must be the summed
// values' codes, and a run whose code sits exactly on a half (where the
// rounding goes down but round-to-nearest could go either way) must not be
// called sure, nor leave a trace in the depth buffer. The depth tests that
// follow are checked against cells set nearer, farther and level with each
// pixel's code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "fastpath/batch_kernels.h"
#include "fastpath/render_path.h"
#include "fastpath/run_values.h"
#include "pc/screen_size.h"
#include "scene/depth_code.h"
#include "scene/numeric.h"

namespace {

constexpr int kPastRun = 8;  // entries past the run the pass may write

struct Span {
  double H, DH, Xst, DX;
  int Count;
};

// The run's entries in the batch start at kAt, not on a group of eight.
constexpr int kAt = 37;

struct Out {
  PixelBatch B;
  std::uint16_t CellsBefore[kScreenWidth + kPastRun];
  int NeighbourDecided[kScreenWidth];
  int NeighbourDecidedCount;
  // The run's cells from Cells[1] on, with one more on either side.
  std::uint16_t Cells[322], Before[322];
  ClosedFormRun C;  // the run with its bounds
};

// Cell k of the run: nearer than the pixel's summed code, 65535, or level
// with the code, in turn.
std::uint16_t CellFor(int k, double H) { return k % 3 == 0 ? 0 : k % 3 == 1 ? 65535 : OkrSimU(H); }

// ZCells: cells of the buffer from the run's first on; the run ends at
// most 8 cells before the end of Cells.
bool Fill(const Span& R, Out& O, int ZCells) {
  double H = R.H;
  for (int k = 0; k < 322; ++k) O.Cells[k] = 4321;
  for (int k = 0; k < R.Count; ++k, H += R.DH) O.Cells[k + 1] = CellFor(k, H);
  std::copy(O.Cells, O.Cells + 322, O.Before);
  const RunTarget Target{&O.B, kAt, O.Cells + 1, O.CellsBefore, ZCells, O.NeighbourDecided};
  return ClosedFormOf(R.H, R.DH, R.Xst, R.DX, -5, 40 * kScreenWidth + 20, R.Count, O.C) &&
         KernelsOf(CheckedRenderPath())->ClosedFormRun(O.C, Target, O.NeighbourDecidedCount);
}

// The values and codes of every column as ScanPolygon sums them.
void ExpectSummed(const Span& R, const Out& O) {
  double H = R.H, Xst = R.Xst;
  std::vector<int> Listed;
  for (int k = 0; k < R.Count; ++k) {
    const int j = kAt + k;
    ASSERT_EQ(O.B.Code[j], OkrSimU(H)) << "column " << k << " H " << H;
    ASSERT_EQ(O.B.HiddenAt[j], OkrSimU(H + kDepthTolerance)) << "column " << k << " H " << H;
    // The closed form, within its bound of the sums, rounded to float.
    const double ClosedH = R.H + k * R.DH, ClosedX = R.Xst + k * R.DX;
    ASSERT_LE(std::fabs(ClosedH - H), O.C.HBound) << "column " << k;
    ASSERT_LE(std::fabs(ClosedX - Xst), O.C.XstBound) << "column " << k;
    ASSERT_EQ(O.B.HF[j], static_cast<float>(ClosedH)) << "column " << k;
    ASSERT_EQ(O.B.XstF[j], static_cast<float>(ClosedX)) << "column " << k;
    ASSERT_EQ(O.B.Offset[j], 40 * kScreenWidth + 20 + k);
    ASSERT_EQ(O.B.RowF[j], -5);
    ASSERT_EQ(O.CellsBefore[k], O.Before[k + 1]) << "column " << k;
    // Nearer than its cell: drawn, the cell takes the code. 2000 or more
    // behind: hidden. In between: listed, and left as it was.
    const std::uint16_t u = OkrSimU(H), t = OkrSimU(H + kDepthTolerance), Cell = O.Before[k + 1];
    const bool Drawn = Cell < u, Level = !Drawn && Cell < t;
    ASSERT_EQ(O.B.Visible[j], Drawn ? 1 : 0) << "column " << k;
    ASSERT_EQ(O.Cells[k + 1], Drawn ? u : Cell) << "column " << k;
    if (Level) Listed.push_back(k);
    H += R.DH;
    Xst += R.DX;
  }
  ASSERT_EQ(std::vector<int>(O.NeighbourDecided, O.NeighbourDecided + O.NeighbourDecidedCount),
            Listed);
  for (int k = R.Count + 1; k < 322; ++k)
    ASSERT_EQ(O.Cells[k], 4321) << "cell " << k - 1 << " past the run";
  ASSERT_EQ(O.Cells[0], 4321);
}

class ClosedForm : public testing::Test {
 protected:
  void SetUp() override {
    if (CheckedRenderPath() == RenderPath::Plain) GTEST_SKIP() << "no checked path on this machine";
  }
  Out O{};
};

TEST_F(ClosedForm, SureCodesAreTheSummedOnes) {
  std::mt19937_64 Random(7);
  std::uniform_real_distribution<double> Depth(-3000, 68000), Step(-300, 300), Column(16, 303);
  std::uniform_int_distribution<int> Width(1, 288);
  int Sure = 0;
  for (int i = 0; i < 20000; ++i) {
    const Span R{Depth(Random), Step(Random), Column(Random), Step(Random) / 300, Width(Random)};
    // The buffer ending right after the run, or with room to read past it.
    if (!Fill(R, O, i % 2 == 0 ? R.Count : R.Count + 8)) continue;
    ++Sure;
    ExpectSummed(R, O);
    if (HasFatalFailure()) return;
  }
  EXPECT_GT(Sure, 19000);  // random runs almost never come near a half
}

// Codes on a half, below, above and at the clamps, each run a few columns.
TEST_F(ClosedForm, CodesOnAHalfAreNotSure) {
  struct Case {
    Span R;
    bool Sure;
  };
  const Case Cases[] = {
      {{101.5, 0, 20, 1, 5}, false},                      // OkrSimU(101.5) is 101, nearest-even 102
      {{100.5, 0, 20, 1, 1}, false},                      // a one-pixel run
      {{100.875, 0.0625, 20, 1, 11}, false},              // reaches 101.5 at the eleventh column
      {{100.5 - 0.0625 * 20, 0.0625, 20, 1, 21}, false},  // on a half at the 21st, past a group
      {{-kDepthTolerance - 0.5, 0, 20, 1, 3}, false},     // H + 2000 on a half at the clamp
      {{65534.5, 0, 20, 1, 3}, false},                    // just under the top clamp
      {{101.4, 0, 20, 1, 9}, true},
      {{100.875, 0.0625, 20, 1, 10}, true},  // ends at 101.4375, short of it
      {{-5000, 10, 20, 1, 30}, true},        // everything below 0
      {{80000, -1, 20, 1, 30}, true},        // everything above 65535
      {{1e11, 0, 20, 1, 4}, true},
      {{1e13, 0, 20, 1, 4}, false},  // too large for the closed form
      {{NAN, 0, 20, 1, 4}, false},
  };
  for (const Case& C : Cases) {
    for (const int ZCells : {C.R.Count, C.R.Count + 8}) {
      EXPECT_EQ(Fill(C.R, O, ZCells), C.Sure) << "H " << C.R.H << " step " << C.R.DH;
      if (C.Sure)
        ExpectSummed(C.R, O);
      else
        EXPECT_TRUE(std::equal(O.Cells, O.Cells + 322, O.Before)) << "cells changed, H " << C.R.H;
    }
  }
}

}  // namespace
