// Shared pieces of the tests: a fixture that starts every test from the
// program's initial state, and a way to reach the view after some keys.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "host/text/keylist.h"
#include "pc/screen_size.h"
#include "pc/vga.h"
#include "scene/state.h"
#include "scene/table_full.h"

// The cell of the screen's centre pixel, where the view's axis meets the
// screen.
inline constexpr int kCentreCell = kScreenCentreY * kScreenWidth + kScreenCentreX;

class Fresh : public testing::Test {
 protected:
  void SetUp() override { ResetAllState(); }
  void TearDown() override { ResetAllState(); }
};

// The codes of a --keys list.
inline std::vector<int> KeyCodes(const std::string& List) {
  std::vector<KeyItem> Items;
  std::string Error;
  EXPECT_TRUE(ParseKeyList(List, Items, Error)) << Error;
  KeyCursor Cursor(Items);
  std::vector<int> Codes;
  for (int c; (c = Cursor.Next()) >= 0;) Codes.push_back(c);
  return Codes;
}

// Start-up, then one turn per key code, then the next view drawn: the frame
// buffer then holds what getch would show after those keys.
inline void DrawViewAfter(const std::vector<int>& Codes) {
  StartUp();
  for (const int Ch : Codes) Turn(Ch);
  DrawView();
}

// Whether the image window of the frame buffer holds index 0 alone, as a
// blank leaves it.
inline bool WindowBlank() {
  for (int Y = ICYmin; Y <= ICYmax; ++Y)
    for (int X = ICXmin; X <= ICXmax; ++X)
      if (FrameBuffer[Y * kScreenWidth + X] != 0) return false;
  return true;
}

// How a table filled past its capacity ends the program (death tests): its
// status, and standard error holding the one line that names the table.
inline testing::ExitedWithCode TableFullExit() { return testing::ExitedWithCode(kTableFullStatus); }
inline std::string TableFullLine(const std::string& Said) { return "^shadowcube: " + Said + "\n$"; }

inline std::string ProgramPath() { return SHADOWCUBE_PROGRAM; }
