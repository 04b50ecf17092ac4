#include "raster/edge_table.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "scene/table_counts.h"
#include "support.h"

namespace {

using List = Pixel[kListSlots];

// Both ends are inclusive, so a row of one pixel has First equal to Last.
struct Span {
  int First, Last;
  bool operator==(const Span&) const = default;
};

class EdgeTable : public Fresh {
 protected:
  void Build(const std::vector<Pixel>& Corners) {
    for (std::size_t i = 0; i < Corners.size(); ++i) L[i] = Corners[i];
    SetListCornerCount(L, static_cast<int>(Corners.size()));
    FormTR(L);
  }
  // Runs the screen variant and returns each row's covered columns,
  // checking that every row is one contiguous run.
  std::map<int, Span> ScreenRows() {
    std::map<int, Span> rows;
    ScanPolygon([&](int X, int Y, std::uint16_t Index, double, double, double) {
      EXPECT_EQ(Index, Y * kScreenWidth + X);
      auto [it, fresh] = rows.try_emplace(Y, Span{X, X});
      if (!fresh) {
        EXPECT_EQ(X, it->second.Last + 1) << "row " << Y;
        it->second.Last = X;
      }
    });
    return rows;
  }
  List L;
};

TEST_F(EdgeTable, TriangleRowByRow) {
  Build({{10, 10, 0, 0}, {20, 30, 0, 0}, {0, 30, 0, 0}});
  EXPECT_EQ(CntTR, 2);  // the bottom side is horizontal
  EXPECT_EQ(FirstScanRow(TR), 10);
  EXPECT_EQ(LastScanRow(TR), 30);
  const auto rows = ScreenRows();
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows.at(10), (Span{10, 10}));
  EXPECT_EQ(rows.at(11), (Span{9, 10}));  // 9.5 and 10.5 both round down
  EXPECT_EQ(rows.at(20), (Span{5, 15}));
  EXPECT_EQ(rows.at(30), (Span{0, 20}));
  EXPECT_EQ(CntTAR, 0);
}

TEST_F(EdgeTable, DiamondDelaysItsLowerSidesByOneRow) {
  Build({{10, 0, 0, 0}, {30, 20, 0, 0}, {10, 40, 0, 0}, {0, 20, 0, 0}});
  ASSERT_EQ(CntTR, 4);
  const struct {
    int X0, Y0, Y1;
    double DX;
  } sides[] = {{10, 0, 20, 1}, {10, 0, 20, -0.5}, {30, 20, 40, -1}, {0, 20, 40, 0.5}};
  // Sides are ordered by upper row, and Xpr is the column of the upper end whichever way the
  // corners run: (0,20)-(10,0) comes second, starting at 10.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(TR[i].Xpr, sides[i].X0) << i;
    EXPECT_EQ(TR[i].Ymin, sides[i].Y0) << i;
    EXPECT_EQ(TR[i].Ymax, sides[i].Y1) << i;
    EXPECT_EQ(TR[i].DX, sides[i].DX) << i;
  }
  const auto rows = ScreenRows();
  ASSERT_EQ(rows.size(), 41u);
  EXPECT_EQ(rows.at(0), (Span{10, 10}));
  EXPECT_EQ(rows.at(10), (Span{5, 20}));
  EXPECT_EQ(rows.at(20), (Span{0, 30}));
  EXPECT_EQ(rows.at(21), (Span{0, 30}));  // the lower sides still at their upper ends
  EXPECT_EQ(rows.at(22), (Span{0, 29}));  // 0.5 rounds down; 29 exactly
  // Stepping starts at row 22, so row 40 is 19 steps on: 0 + 9.5 and 30 - 19.
  EXPECT_EQ(rows.at(40), (Span{9, 11}));  // 9.5 and 11
}

// Ties on the starting row are not sorted by column: 50 stays before 45, and 60 before 40. The
// horizontal side (45,10)-(50,10) is dropped, leaving four of five.
TEST_F(EdgeTable, SidesStartingOnOneRowKeepCornerOrder) {
  Build({{50, 10, 0, 1}, {60, 20, 0, 2}, {50, 30, 0, 3}, {40, 20, 0, 4}, {45, 10, 0, 5}});
  ASSERT_EQ(CntTR, 4);
  // (50,10)-(60,20) and (40,20)-(45,10) both start on row 10: corner order.
  EXPECT_EQ(TR[0].Ymin, 10);
  EXPECT_EQ(TR[0].Xpr, 50);
  EXPECT_EQ(TR[1].Ymin, 10);
  EXPECT_EQ(TR[1].Xpr, 45);
  EXPECT_EQ(TR[2].Ymin, 20);
  EXPECT_EQ(TR[2].Xpr, 60);
  EXPECT_EQ(TR[3].Ymin, 20);
  EXPECT_EQ(TR[3].Xpr, 40);
}

TEST_F(EdgeTable, ScreenRunStepsLandOnTheRightEnd) {
  // One row: left end H 100, V 10 at x 20; right end H 200, V 20 at x 30.
  CntTR = 2;
  TR[0] = {20, 10, 100, 0, 0, 0, 5, 5};
  TR[1] = {30, 20, 200, 0, 0, 0, 5, 5};
  SetFirstScanRow(TR, 5);
  SetLastScanRow(TR, 5);
  std::vector<std::pair<int, double>> seen;
  double lastV = 0, lastXst = 0;
  ScanPolygon([&](int X, int, std::uint16_t, double H, double V, double Xst) {
    seen.push_back({X, H});
    lastV = V;
    lastXst = Xst;
  });
  ASSERT_EQ(seen.size(), 11u);
  EXPECT_EQ(seen.front(), (std::pair<int, double>{20, 100}));
  EXPECT_DOUBLE_EQ(seen.back().second, 200);
  EXPECT_DOUBLE_EQ(lastV, 20);
  EXPECT_DOUBLE_EQ(lastXst, 30);
}

TEST_F(EdgeTable, ARunWithinOneColumnIsOnePixelWithTheLeftValues) {
  CntTR = 2;
  TR[0] = {40.2, 7, 300, 0, 0, 0, 3, 3};
  TR[1] = {40.4, 9, 500, 0, 0, 0, 3, 3};
  SetFirstScanRow(TR, 3);
  SetLastScanRow(TR, 3);
  int count = 0;
  ScanPolygon([&](int X, int Y, std::uint16_t, double H, double V, double Xst) {
    ++count;
    EXPECT_EQ(X, 40);
    EXPECT_EQ(Y, 3);
    EXPECT_EQ(H, 300);
    EXPECT_EQ(V, 7);
    EXPECT_EQ(Xst, 40.2);
  });
  EXPECT_EQ(count, 1);
}

TEST_F(EdgeTable, LightRunStepsPerUnitOfExactWidth) {
  // Ends 1e-7 apart straddling a column boundary: the second column gets a
  // whole (huge) step beyond the first.
  CntTR = 2;
  TR[0] = {10.5, 0, 100, 0, 0, 0, 0, 0};
  TR[1] = {10.5000001, 0, 101, 0, 0, 0, 0, 0};
  SetFirstScanRow(TR, 0);
  SetLastScanRow(TR, 0);
  const double DH = (101.0 - 100.0) / (10.5000001 - 10.5);
  std::vector<std::pair<int, double>> light;
  ScanPolygonL([&](int X, int Y, std::int32_t Index, double H) {
    EXPECT_EQ(Index, Y * kLightSize + X);
    light.push_back({X, H});
  });
  ASSERT_EQ(light.size(), 2u);
  EXPECT_EQ(light[0], (std::pair<int, double>{10, 100}));
  EXPECT_EQ(light[1], (std::pair<int, double>{11, 100 + DH}));
  // The screen variant divides by the column count instead.
  std::vector<double> screen;
  ScanPolygon([&](int, int, std::uint16_t, double H, double, double) { screen.push_back(H); });
  EXPECT_EQ(screen, (std::vector<double>{100, 101}));
}

TEST_F(EdgeTable, APolygonOnOneRowDrawsNothingAndLeavesTARAlone) {
  // Marker values, set before the scans: finding them unchanged afterwards shows that a table
  // without sides never touches TAR or CntTAR.
  TAR[0].Xpr = 123;
  CntTAR = 5;
  Build({{10, 50, 0, 0}, {20, 50, 0, 0}, {30, 50, 0, 0}});
  EXPECT_EQ(CntTR, 0);
  int count = 0;
  ScanPolygon([&](int, int, std::uint16_t, double, double, double) { ++count; });
  ScanPolygonL([&](int, int, std::int32_t, double) { ++count; });
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CntTAR, 5);
  EXPECT_EQ(TAR[0].Xpr, 123);
}

using EdgeTableDeathTest = EdgeTable;

TEST_F(EdgeTableDeathTest, AListOfMoreCornersThanTRHasSidesStopsTheProgram) {
  Build({{10, 10, 0, 0}, {20, 30, 0, 0}, {0, 30, 0, 0}});
  SetListCornerCount(L, kMaxSides + 1);
  EXPECT_EXIT(FormTR(L), TableFullExit(), TableFullLine("TR is full: more than 29 sides"));
}

}  // namespace
