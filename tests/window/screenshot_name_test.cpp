/*
 * Runs FreeScreenshotName against real files in a temporary directory made anew for each test and
 * deleted after it, checking which numbered name it picks and what it returns when none is left.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/window/window_backend.h"

namespace {

namespace fs = std::filesystem;

class FreeScreenshotNameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "shadowcube-names-XXXXXX").string();
    // mkdtemp replaces the six X's inside Pattern itself, so Dir can only be taken from it
    // afterwards.
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Touch(const std::string& Name) { std::ofstream(Dir + "/" + Name) << "x"; }
  std::string Dir;
};

TEST_F(FreeScreenshotNameTest, TakesTheFirstNumberNotInUse) {
  EXPECT_EQ(FreeScreenshotName(Dir), Dir + "/shadowcube-0000.png");
  Touch("shadowcube-0000.png");
  Touch("shadowcube-0002.png");
  // The gap at 0001 is filled before any number past the highest one in use.
  EXPECT_EQ(FreeScreenshotName(Dir), Dir + "/shadowcube-0001.png");
  // A dangling link is a name in use too: the new file would replace it.
  fs::create_symlink(Dir + "/nowhere", Dir + "/shadowcube-0001.png");
  EXPECT_EQ(FreeScreenshotName(Dir), Dir + "/shadowcube-0003.png");
}

TEST_F(FreeScreenshotNameTest, IsEmptyWhenEveryNumberIsTaken) {
  for (int n = 0; n <= 9999; ++n) {
    char Name[32];
    std::snprintf(Name, sizeof Name, "shadowcube-%04d.png", n);
    Touch(Name);
  }
  EXPECT_EQ(FreeScreenshotName(Dir), "");
}

}  // namespace
