// Drags, pinches and wheel turns as view keys: which key, how many, in which order,
// and nothing lost or made up however the motion is cut into events.
#include "host/input/pointer_steps.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "pc/keys.h"

namespace {

std::string Name(ViewKey K) {
  switch (K) {
    case ViewKey::Left: return "Left";
    case ViewKey::Right: return "Right";
    case ViewKey::PageUp: return "PageUp";
    case ViewKey::PageDown: return "PageDown";
    case ViewKey::Up: return "Up";
    case ViewKey::Down: return "Down";
    case ViewKey::Plus: return "Plus";
    case ViewKey::Minus: return "Minus";
  }
  return "?";
}

// Every step waiting, as a --keys list ("Right*3,PageUp").
std::string Take(PointerSteps& P) {
  std::vector<std::pair<std::string, int>> Runs;
  while (!P.Empty()) {
    const std::string N = Name(P.Front());
    P.Pop();
    if (!Runs.empty() && Runs.back().first == N)
      ++Runs.back().second;
    else
      Runs.push_back({N, 1});
  }
  std::string List;
  for (const auto& [N, Count] : Runs) {
    if (!List.empty()) List += ',';
    List.append(N);
    if (Count > 1) List.append(1, '*').append(std::to_string(Count));
  }
  return List;
}

TEST(PointerSteps, KeystrokesAreTheCodesOfTheKeys) {
  const struct {
    ViewKey K;
    std::vector<int> Codes;
  } Cases[] = {
      {ViewKey::Left, {0, 75}},     {ViewKey::Right, {0, 77}}, {ViewKey::PageUp, {0, 73}},
      {ViewKey::PageDown, {0, 81}}, {ViewKey::Up, {0, 72}},    {ViewKey::Down, {0, 80}},
      {ViewKey::Plus, {43}},        {ViewKey::Minus, {45}},
  };
  for (const auto& C : Cases) {
    const Keystroke S = KeystrokeOf(C.K);
    EXPECT_EQ(std::vector<int>(S.Codes, S.Codes + S.Count), C.Codes) << Name(C.K);
  }
}

// Drags over a picture 640 pixels wide: a step every 640/36 = 17.78 pixels.
TEST(PointerSteps, DragsTurnTheFigureUnderTheHand) {
  const struct {
    const char* What;
    std::vector<std::pair<int, int>> Moves;
    const char* Keys;
  } Cases[] = {
      {"across the picture: a full turn", {{640, 0}}, "Right*36"},
      {"back across it", {{-640, 0}}, "Left*36"},
      {"down, the picture's height", {{0, 480}}, "PageUp*27"},
      {"up", {{0, -480}}, "PageDown*27"},
      {"short of a step", {{17, 0}, {0, -17}}, ""},
      {"just a step: 18 x 36 > 640", {{18, 0}}, "Right"},
      {"slow: one pixel at a time adds up", std::vector<std::pair<int, int>>(160, {1, 0}),
       "Right*9"},
      {"diagonal, right then down within one motion", {{36, 36}}, "Right*2,PageUp*2"},
      {"there and back by a step: the way back makes its own step",
       {{18, 0}, {-18, 0}},
       "Right,Left"},
      {"a jitter short of a step back makes nothing", {{18, 0}, {-17, 0}, {17, 0}}, "Right"},
  };
  for (const auto& C : Cases) {
    PointerSteps P;
    for (const auto& [Dx, Dy] : C.Moves) P.Drag(Dx, Dy, 640);
    EXPECT_EQ(Take(P), C.Keys) << C.What;
  }
}

// However the motion is cut into events, the steps are those of the whole
// motion: none lost, none made up.
TEST(PointerSteps, StepsDoNotDependOnHowTheMotionIsCut) {
  for (const int Cut : {1, 3, 7, 50, 1000}) {
    PointerSteps P;
    for (int Moved = 0; Moved < 1000; Moved += Cut) P.Drag(std::min(Cut, 1000 - Moved), 0, 333);
    EXPECT_EQ(Take(P), "Right*108") << "in pieces of " << Cut;  // 1000 * 36 / 333
  }
}

TEST(PointerSteps, LettingGoForgetsWhatIsShortOfAStep) {
  PointerSteps P;
  P.Drag(17, 17, 640);
  P.EndDrag();
  P.Drag(17, 17, 640);
  EXPECT_EQ(Take(P), "");
  P.Drag(1, 1, 640);
  EXPECT_EQ(Take(P), "Right,PageUp");
  // No picture (a window shrunk to nothing): no steps, and nothing kept.
  P.Drag(1000, 1000, 0);
  EXPECT_EQ(Take(P), "");
}

// Two fingers over a picture 360 units wide: a step every 10 units by
// which the distance between them changes. A pinch zooms, by the focal
// length, as the wheel does.
TEST(PointerSteps, PinchesZoomByTheFocalLength) {
  const struct {
    const char* What;
    std::vector<int> Changes;
    const char* Keys;
  } Cases[] = {
      {"apart: zoom in", {25, 60}, "Plus*8"},
      {"together: zoom out", {-31}, "Minus*3"},
      {"apart, then back past the start", {45, -112}, "Plus*4,Minus*10"},
      {"slow: fine changes add up", std::vector<int>(95, 1), "Plus*9"},
      {"short of a step", {9, -9, 9}, ""},
  };
  for (const auto& C : Cases) {
    PointerSteps P;
    for (const int Change : C.Changes) P.Pinch(Change, 360);
    EXPECT_EQ(Take(P), C.Keys) << C.What;
  }
  // A finger more or fewer starts afresh: what was short of a step goes.
  PointerSteps P;
  P.Pinch(9, 360);
  P.Drag(9, 0, 360);
  P.EndDrag();
  P.Pinch(9, 360);
  P.Drag(9, 0, 360);
  EXPECT_EQ(Take(P), "");
  P.Pinch(1000, 0);
  EXPECT_EQ(Take(P), "") << "no picture, no steps";
}

// The plain wheel zooms by the focal length; Shift+wheel moves nearer and
// farther.
TEST(PointerSteps, WheelNotchesAndTheirFractionsAddUp) {
  constexpr WheelMeans Zoom = WheelMeans::Focal, Move = WheelMeans::Distance;
  const struct {
    const char* What;
    std::vector<std::pair<double, WheelMeans>> Turns;  // notches, what they change
    const char* Keys;
  } Cases[] = {
      {"away from the user: zoom in", {{1, Zoom}, {1, Zoom}}, "Plus*2"},
      {"toward: zoom out", {{-3, Zoom}}, "Minus*3"},
      {"with Shift: nearer, farther", {{2, Move}, {-1, Move}}, "Up*2,Down"},
      {"fine wheel: ten tenths are a notch",
       std::vector<std::pair<double, WheelMeans>>(20, {0.1, Zoom}), "Plus*2"},
      {"a touchpad's fractions both ways", {{0.6, Zoom}, {-0.3, Zoom}, {0.8, Zoom}}, "Plus"},
      {"Shift and plain turns keep apart", {{0.5, Move}, {0.5, Zoom}, {0.5, Move}}, "Up"},
      {"nothing from a corrupt event", {{std::numeric_limits<double>::infinity(), Zoom}}, ""},
  };
  for (const auto& C : Cases) {
    PointerSteps P;
    for (const auto& [Notches, Means] : C.Turns) P.Wheel(Notches, Means);
    EXPECT_EQ(Take(P), C.Keys) << C.What;
  }
}

// Steps wait in order until taken: drags and wheel turns interleaved stay
// in the order they were made.
TEST(PointerSteps, StepsWaitInOrderUntilTaken) {
  PointerSteps P;
  P.Drag(100, 0, 360);  // 10 steps
  P.Wheel(2, WheelMeans::Distance);
  P.Drag(-50, 0, 360);  // 5 steps back
  P.Wheel(-1, WheelMeans::Focal);
  ASSERT_FALSE(P.Empty());
  EXPECT_EQ(P.Front(), ViewKey::Right);
  P.Pop();
  EXPECT_EQ(Take(P), "Right*9,Up*2,Left*5,Minus");
  P.Drag(100, 0, 360);
  P.Wheel(0.5, WheelMeans::Focal);
  P.Clear();
  P.Wheel(0.5, WheelMeans::Focal);
  EXPECT_EQ(Take(P), "") << "Clear drops the steps and the remainders";
}

// Steps go into the keyboard buffer as far as it has room and wait for the
// rest: none lost, none out of order.
TEST(PointerSteps, StepsFillTheKeyboardBufferAndWaitForRoom) {
  PointerSteps P;
  KeyboardBuffer Keys;
  ASSERT_TRUE(Keys.Push(kKeyEnter));
  P.Drag(200, 0, 360);  // 20 steps Right
  P.Wheel(-1, WheelMeans::Focal);
  P.PassTo(Keys);
  EXPECT_EQ(Keys.Size(), KeyboardBuffer::kCapacity);
  EXPECT_EQ(Keys.Take(), kKeyEnter);
  EXPECT_FALSE(Keys.MidKeystroke());
  std::vector<int> Read;
  for (int Code; (Code = Keys.Take()) >= 0; P.PassTo(Keys)) {
    // The scan code after a 0 comes next, before any other keystroke.
    EXPECT_EQ(Keys.MidKeystroke(), Code == kExtendedKey);
    Read.push_back(Code);
  }
  std::vector<int> Want;
  for (int i = 0; i < 20; ++i) Want.insert(Want.end(), {kExtendedKey, kScanRight});
  Want.push_back(kKeyMinus);
  EXPECT_EQ(Read, Want);
  EXPECT_TRUE(P.Empty());
}

// Esc typed behind a flood of steps (1500 wheel notches) goes ahead of
// every step still waiting, whether the buffer has room for it now or only
// once the program has read what is in it; none of the dropped steps comes
// after it.
TEST(PointerSteps, EscGoesAheadOfTheWaitingSteps) {
  for (const bool Full : {false, true}) {
    SCOPED_TRACE(Full ? "the buffer full of steps" : "room in the buffer");
    PointerSteps P;
    KeyboardBuffer Keys;
    P.Wheel(1500, WheelMeans::Distance);
    if (Full) P.PassTo(Keys);
    const int Ahead = Keys.Size();
    P.PutEscAhead(Keys);
    P.Wheel(3, WheelMeans::Distance);  // after the Esc
    P.PassTo(Keys);
    std::vector<int> Read;
    for (int Code; (Code = Keys.Take()) >= 0; P.PassTo(Keys)) Read.push_back(Code);
    ASSERT_EQ(Read.size(), static_cast<std::size_t>(2 * Ahead + 1 + 6));
    EXPECT_EQ(Read[static_cast<std::size_t>(2 * Ahead)], kKeyEsc);
  }
}

}  // namespace
