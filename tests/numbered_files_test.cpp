// Numbered output files: how wide the numbers are, the first free name of
// a series, and the refusal of a folder that holds files of a series.
#include "host/files/numbered_files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(NumberWidth, IsFourDigitsOrAsManyAsTheLargestNumber) {
  const struct {
    std::uint64_t Count;
    int Width;
  } Cases[] = {
      {0, 4},      {1, 4},      {10000, 4},  {10001, 5},
      {100000, 5}, {100001, 6}, {200001, 6}, {18446744073709551615u, 20},
  };
  for (const auto& c : Cases) EXPECT_EQ(NumberWidth(c.Count), c.Width) << c.Count;
  EXPECT_EQ(SeriesName("d", kFrameFiles, 7, 5), "d/frame-00007.png");
  EXPECT_EQ(SeriesName("d", kFrameFiles, 123456), "d/frame-123456.png");
}

class InFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "shadowcube-names-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Touch(const std::string& Name) { std::ofstream(Dir + "/" + Name) << "x"; }
  std::string Dir;
};

TEST_F(InFolder, TheFirstFreeNameTakesTheFirstNumberNotInUse) {
  EXPECT_EQ(FirstFreeName(Dir, kScreenshotFiles), Dir + "/shadowcube-0000.png");
  Touch("shadowcube-0000.png");
  Touch("shadowcube-0002.png");
  EXPECT_EQ(FirstFreeName(Dir, kScreenshotFiles), Dir + "/shadowcube-0001.png");
  // A dangling link is a name in use too: the new file would replace it.
  fs::create_symlink(Dir + "/nowhere", Dir + "/shadowcube-0001.png");
  EXPECT_EQ(FirstFreeName(Dir, kScreenshotFiles), Dir + "/shadowcube-0003.png");
  // Each series counts its own names.
  EXPECT_EQ(FirstFreeName(Dir, kRecordingFiles), Dir + "/shadowcube-0000.gif");
}

TEST_F(InFolder, TheFirstFreeNameIsEmptyWhenEveryNumberIsTaken) {
  for (int n = 0; n <= 9999; ++n) Touch(SeriesName(".", kRecordingFiles, n).substr(2));
  EXPECT_EQ(FirstFreeName(Dir, kRecordingFiles), "");
  EXPECT_EQ(FirstFreeName(Dir, kScreenshotFiles), Dir + "/shadowcube-0000.png");
}

TEST_F(InFolder, AFolderWithFilesOfTheSeriesIsRefusedAndNamed) {
  std::string Error;
  EXPECT_TRUE(FolderHoldsNoneOf(Dir, kFrameFiles, "frames directory", Error));
  EXPECT_TRUE(FolderHoldsNoneOf(Dir + "/missing", kFrameFiles, "frames directory", Error));
  Touch("frame.png");     // not of the series: no dash
  Touch("frame-1.pngx");  // nor this
  Touch("xframe-1.png");  // nor this
  Touch("shadowcube-0000.png");
  EXPECT_TRUE(FolderHoldsNoneOf(Dir, kFrameFiles, "frames directory", Error)) << Error;
  Touch("frame-0072.png");
  fs::create_directory(Dir + "/frame-old.png");  // anything so named counts
  EXPECT_FALSE(FolderHoldsNoneOf(Dir, kFrameFiles, "frames directory", Error));
  EXPECT_EQ(Error, "frames directory '" + Dir +
                       "' already holds 2 frame-*.png files; choose a new or empty folder");
  // A plain file is no folder: it holds none (creating the folder fails later).
  EXPECT_TRUE(FolderHoldsNoneOf(Dir + "/frame.png", kFrameFiles, "frames directory", Error));
}

}  // namespace
