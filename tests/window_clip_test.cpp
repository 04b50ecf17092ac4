#include "clip/window_clip.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "scene/table_counts.h"
#include "support.h"

namespace {

using List = Pixel[kListSlots];

// Slots past the given corners keep their old contents, so the clip call needs the count
// separately.
void Fill(List& L, const std::vector<Pixel>& Corners) {
  for (std::size_t i = 0; i < Corners.size(); ++i) L[i] = Corners[i];
}

class WindowClip : public Fresh {};

TEST_F(WindowClip, OutcodesTable) {
  const struct {
    int X, Y, Code, CodeL;
  } cases[] = {
      {16, 8, 0, 0},
      {303, 191, 0, 1},
      {15, 100, 4, 0},
      {304, 100, 1, 1},
      {100, 7, 8, 0},
      {100, 192, 2, 0},
      {0, 0, 12, 0},
      {kLightLast, kLightLast, 2, 0},
      {kLightSize, kLightSize, 2, 3},
      {310, 300, 3, 3},
      {-1, -1, 12, 12},
      {400, -5, 9, 9},
      {-5, 400, 6, 6},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormCode(c.X, c.Y), c.Code) << c.X << "," << c.Y;
    EXPECT_EQ(FormCodeL(c.X, c.Y), c.CodeL) << c.X << "," << c.Y;
  }
}

TEST_F(WindowClip, InterCeptWorkedExample) {
  // The side x = 303 lies 203/300 of the way along the edge: Y is 100 + 20.3, H is 100 + 203 and
  // Color is 10 + 20.3, with Y and Color kept as whole numbers.
  const Pixel r = InterCept({100, 100, 100, 10}, {400, 130, 400, 40}, 0);
  EXPECT_EQ(r.X, 303);
  EXPECT_EQ(r.Y, 120);
  EXPECT_EQ(r.H, 303);
  EXPECT_EQ(r.Color, 30);
}

TEST_F(WindowClip, InterCeptOnEachSide) {
  const struct {
    Pixel P1, P2;
    int Quadrant;
    Pixel Out;
  } cases[] = {
      {{100, 100, 0, 0}, {100, 300, 0, 0}, 1, {100, 191, 0, 0}},
      {{100, 100, 0, 0}, {-100, 100, 200, 20}, 2, {16, 100, 84, 8}},
      {{100, 100, 0, 0}, {120, 0, 100, 0}, 3, {118, 8, 92, 0}},
      {{100, 100, 5, 5}, {120, 0, 100, 0}, 7, {120, 0, 100, 0}},  // no such side
  };
  for (const auto& c : cases) {
    const Pixel r = InterCept(c.P1, c.P2, c.Quadrant);
    EXPECT_EQ(r.X, c.Out.X) << c.Quadrant;
    EXPECT_EQ(r.Y, c.Out.Y) << c.Quadrant;
    EXPECT_DOUBLE_EQ(r.H, c.Out.H) << c.Quadrant;
    EXPECT_EQ(r.Color, c.Out.Color) << c.Quadrant;
  }
  // From the light buffer's centre to 300 cells right of it, H from 0 to 300.
  const Pixel l =
      InterCeptL({kLightCentre, kLightCentre, 0, 0}, {kLightCentre + 300, kLightCentre, 300, 0}, 0);
  EXPECT_EQ(l.X, kLightLast);
  EXPECT_EQ(l.H, kLightLast - kLightCentre);
}

TEST_F(WindowClip, CornersOnTheBoundsPassAndTheListTurns) {
  List L;
  Fill(L, {{16, 8, 0, 1}, {303, 8, 0, 2}, {16, 191, 0, 3}});
  ASSERT_TRUE(ClipPolygon(L, 3));
  ASSERT_EQ(ListCornerCount(L), 3);
  const int tri[] = {2, 3, 1};
  for (int i = 0; i < 3; ++i) EXPECT_EQ(L[i].Color, tri[i]);
  Fill(L, {{20, 20, 0, 1}, {40, 20, 0, 2}, {40, 40, 0, 3}, {20, 40, 0, 4}});
  ASSERT_TRUE(ClipPolygon(L, 4));
  for (int i = 0; i < 4; ++i) EXPECT_EQ(L[i].Color, i + 1);
  Fill(L, {{0, 0, 0, 1}, {kLightLast, 0, 0, 2}, {0, kLightLast, 0, 3}});
  ASSERT_TRUE(ClipPolygonL(L, 3));
  EXPECT_EQ(L[0].X, kLightLast);
}

TEST_F(WindowClip, PolygonsWhollyBeyondASideAreRejected) {
  const std::vector<std::vector<Pixel>> cases = {
      {{304, 10, 0, 0}, {400, 10, 0, 0}, {350, 100, 0, 0}},  // right
      {{20, 192, 0, 0}, {60, 250, 0, 0}, {10, 300, 0, 0}},   // below
      {{-20, 20, 0, 0}, {15, 20, 0, 0}, {0, 100, 0, 0}},     // left
      {{20, -20, 0, 0}, {60, 7, 0, 0}, {100, -3, 0, 0}},     // above
      // Beyond the right and the bottom near the window's corner: cut by the
      // right side, then wholly below.
      {{300, 195, 0, 0}, {310, 185, 0, 0}, {310, 195, 0, 0}},
  };
  for (const auto& c : cases) {
    List L;
    Fill(L, c);
    EXPECT_FALSE(ClipPolygon(L, 3)) << c[0].X << "," << c[0].Y;
  }
  List L;
  Fill(L, {{300, 10, 0, 0}, {400, 10, 0, 0}, {350, 100, 0, 0}});
  EXPECT_FALSE(ClipPolygonL(L, 3));
}

TEST_F(WindowClip, APolygonCoveringTheWindowEndsOnItsCorners) {
  // H and Color grow with x, so the corners carry their column back.
  List L;
  constexpr std::int16_t R = kScreenLastColumn, B = kScreenLastRow;
  Fill(L, {{0, 0, 0, 0}, {R, 0, R, R}, {R, B, R, R}, {0, B, 0, 0}});
  ASSERT_TRUE(ClipPolygon(L, 4));
  std::set<std::pair<int, int>> corners;
  for (int i = 0; i < ListCornerCount(L); ++i) {
    corners.insert({L[i].X, L[i].Y});
    EXPECT_DOUBLE_EQ(L[i].H, L[i].X);
    EXPECT_EQ(L[i].Color, L[i].X);
  }
  EXPECT_EQ(corners, (std::set<std::pair<int, int>>{{16, 8}, {303, 8}, {303, 191}, {16, 191}}));
}

TEST_F(WindowClip, FarApartEndsStillCrossBetweenThem) {
  // Ends more than 32767 apart: the crossing must still lie between them.
  const Pixel r = InterCept({100, -32768, 0, 0}, {32767, 32767, 0, 0}, 0);
  EXPECT_EQ(r.X, 303);
  EXPECT_EQ(r.Y, -32361);
  List L;
  Fill(L, {{100, -32768, 0, 0}, {32767, 32767, 0, 0}, {-32768, 32767, 0, 0}});
  ASSERT_TRUE(ClipPolygon(L, 3));
  for (int i = 0; i < ListCornerCount(L); ++i) EXPECT_EQ(FormCode(L[i].X, L[i].Y), 0);
}

// Inside Corners corners on a line, then one beyond the right side: the
// cut adds one.
std::vector<Pixel> OneCornerBeyondTheRight(int Inside) {
  std::vector<Pixel> c;
  for (int i = 0; i < Inside; ++i)
    c.push_back({static_cast<std::int16_t>(100 + i), static_cast<std::int16_t>(20 + i), 0, 0});
  c.push_back({400, 100, 0, 0});
  return c;
}

TEST_F(WindowClip, AListFilledToItsCapacityIsKept) {
  List L;
  Fill(L, OneCornerBeyondTheRight(kMaxListCorners - 2));
  ASSERT_TRUE(ClipPolygon(L, kMaxListCorners - 1));
  EXPECT_EQ(ListCornerCount(L), kMaxListCorners);
}

using WindowClipDeathTest = WindowClip;

TEST_F(WindowClipDeathTest, AListThatWouldOutgrowItsThirtySlotsStopsTheProgram) {
  List L;
  // 29 corners with one of them beyond the right side: 30 after the cut.
  Fill(L, OneCornerBeyondTheRight(kMaxListCorners - 1));
  EXPECT_EXIT(ClipPolygon(L, kMaxListCorners), TableFullExit(),
              TableFullLine("the corner list is full: more than 29 corners to a polygon after "
                            "the clipping"));
  EXPECT_EXIT(ClipPolygonL(L, kMaxListCorners + 1), TableFullExit(),
              TableFullLine("the corner list is full: more than 29 corners"));
}

TEST_F(WindowClip, Segments) {
  const struct {
    Pixel P, Q;
    bool Kept;
    Pixel OutP, OutQ;
  } cases[] = {
      {{20, 20, 0, 0}, {40, 50, 0, 0}, true, {20, 20, 0, 0}, {40, 50, 0, 0}},
      {{310, 20, 0, 0}, {320, 50, 0, 0}, false, {}, {}},
      {{100, 100, 0, 0}, {400, 130, 0, 0}, true, {100, 100, 0, 0}, {303, 120, 0, 0}},
      {{400, 130, 0, 0}, {100, 100, 0, 0}, true, {303, 120, 0, 0}, {100, 100, 0, 0}},
      // Passes outside the bottom-right corner: moved onto the right side,
      // then found wholly below.
      {{300, 200, 0, 0}, {310, 190, 0, 0}, false, {}, {}},
  };
  for (const auto& c : cases) {
    Pixel P = c.P, Q = c.Q;
    EXPECT_EQ(ClipSegment(P, Q), c.Kept) << c.P.X << "," << c.P.Y;
    // A rejected segment may have had an end moved already, so its ends are not compared.
    if (!c.Kept) continue;
    EXPECT_EQ(P.X, c.OutP.X);
    EXPECT_EQ(P.Y, c.OutP.Y);
    EXPECT_EQ(Q.X, c.OutQ.X);
    EXPECT_EQ(Q.Y, c.OutQ.Y);
  }
}

}  // namespace
