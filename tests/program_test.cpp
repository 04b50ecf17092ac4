// The program end to end, as a user runs it: command line, key list, PNG
// and GIF files and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "gif_reader.h"
#include "host/files/numbered_files.h"
#include "host/files/png_writer.h"
#include "support.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int Status;
  std::string Err;
};

class ProgramTest : public testing::Test {
 protected:
  void SetUp() override {
    Dir =
        fs::temp_directory_path() / ("shadowcube-test-" + std::to_string(::getpid()) + "-" +
                                     testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir);
  }
  void TearDown() override { fs::remove_all(Dir); }

  Result Run(const std::string& Args) {
    const std::string err = (Dir / "stderr.txt").string();
    const std::string cmd = ProgramPath() + " " + Args + " 2>" + err + " </dev/null";
    const int raw = std::system(cmd.c_str());
    Result r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, {}};
    if (FILE* f = std::fopen(err.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, f)) r.Err += buf;
      std::fclose(f);
    }
    fs::remove(err);
    return r;
  }
  fs::path Dir;
};

TEST_F(ProgramTest, WritesOneDecodablePngPerView) {
  const fs::path frames = Dir / "new" / "frames";
  const Result r = Run("--headless --keys Left,Plus --frames " + frames.string());
  ASSERT_EQ(r.Status, 0) << r.Err;
  EXPECT_EQ(r.Err, "");
  // Left is two codes, Plus one, then Esc: four views.
  int count = 0;
  for (const auto& e : fs::directory_iterator(frames)) {
    (void)e;
    ++count;
  }
  EXPECT_EQ(count, 4);
  unsigned char pixels[kScreenPixels], palette[256][3];
  std::string error;
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(ReadFramePng(SeriesName(frames.string(), kFrameFiles, n), pixels, palette, error))
        << error;
    EXPECT_EQ(pixels[7 * kScreenWidth + 15], 96);  // the frame's corner
    EXPECT_EQ(pixels[192 * kScreenWidth + 304], 96);
    EXPECT_EQ(pixels[0], 0);                      // outside the frame
    EXPECT_EQ(pixels[16 + 8 * kScreenWidth], 0);  // the window's corner: floor does not reach it
    EXPECT_EQ(palette[0][0], 63);                 // register 0 is white
    EXPECT_EQ(palette[96][0], 46);
  }
}

TEST_F(ProgramTest, ScreenshotIsTheLastViewAndMatchesTheFrames) {
  const fs::path shot = Dir / "last.png", frames = Dir / "f";
  ASSERT_EQ(Run("--headless --keys Right*3 --frames " + frames.string() + " --screenshot " +
                shot.string())
                .Status,
            0);
  unsigned char a[kScreenPixels], b[kScreenPixels], pa[256][3], pb[256][3];
  std::string error;
  ASSERT_TRUE(ReadFramePng(shot.string(), a, pa, error)) << error;
  ASSERT_TRUE(ReadFramePng(SeriesName(frames.string(), kFrameFiles, 6), b, pb, error)) << error;
  EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
  EXPECT_FALSE(fs::exists(SeriesName(frames.string(), kFrameFiles, 7)));
}

TEST_F(ProgramTest, BadInputIsOneLineStatusTwoAndNothingWritten) {
  const std::string frames = (Dir / "frames").string(), shot = (Dir / "x.png").string();
  const struct {
    std::string Args, Named;
  } cases[] = {
      {"--bogus", "--bogus"},
      {"--headless --keys Left,Nope --frames " + frames, "Nope"},
      {"--headless --keys Left*100001 --screenshot " + shot, "Left*100001"},
      {"--headless --screenshot " + (Dir / "missing" / "x.png").string(), "missing"},
      {"--headless --screenshot " + Dir.string(), "directory"},
      {"--headless --frames /proc/version/x --screenshot " + shot, "/proc/version/x"},
      {"--headless --inspect 320,5 --frames " + frames, "320,5"},
      {"--headless --inspect 5 --frames " + frames, "'5'"},
      {"--headless --inspect 1,2 --inspect-format xml --frames " + frames, "xml"},
      {"--headless --steps /proc/version/x --screenshot " + shot, "/proc/version/x"},
  };
  for (const auto& c : cases) {
    const Result r = Run(c.Args);
    EXPECT_EQ(r.Status, 2) << c.Args;
    EXPECT_NE(r.Err.find(c.Named), std::string::npos) << r.Err;
    EXPECT_EQ(std::count(r.Err.begin(), r.Err.end(), '\n'), 1) << r.Err;
    EXPECT_FALSE(fs::exists(frames)) << c.Args;
    EXPECT_FALSE(fs::exists(shot)) << c.Args;
  }
  // Nothing else was left in the folder either (no temporary files).
  int left = 0;
  for (const auto& e : fs::directory_iterator(Dir)) left += e.path().filename() != "stderr.txt";
  EXPECT_EQ(left, 0);
}

// The GIF holds every view of the run, as the frames of the same run show
// them: each run of identical views (a key's first code changes nothing,
// and near the figure Up stops) is one image lasting as long as its views.
TEST_F(ProgramTest, TheGifHoldsEveryViewOfTheRunAsTheFramesShowIt) {
  for (const int DelayMs : {100, 33}) {
    SCOPED_TRACE(DelayMs);
    const fs::path frames = Dir / (std::to_string(DelayMs) + "ms"), gif = Dir / "run.gif";
    const Result r =
        Run("--headless --keys Left*3,Up*2,Plus,Enter,Up*35,Right --frames " + frames.string() +
            " --gif " + gif.string() + " --gif-delay " + std::to_string(DelayMs));
    ASSERT_EQ(r.Status, 0) << r.Err;
    std::vector<std::string> Paths;
    for (int n = 0; fs::exists(SeriesName(frames.string(), kFrameFiles, n)); ++n)
      Paths.push_back(SeriesName(frames.string(), kFrameFiles, n));
    ASSERT_EQ(Paths.size(), 2 * 3 + 2 * 2 + 1 + 1 + 2 * 35 + 2 + 1u);
    DecodedGif G;
    std::string error;
    ASSERT_TRUE(ReadGif(gif.string(), G, error)) << error;
    EXPECT_EQ(GifDiffersFromFrames(G, Paths, DelayMs), "");
    // One image a run of identical views: two for most keys, one for the
    // long run of Up once the viewer is as near as it goes.
    EXPECT_LT(G.Images.size(), Paths.size() / 2);
  }
}

// Headless, where the number of views is known from the start, frame
// numbers are as wide as the last one needs, and at least four digits, so
// that the names sort.
TEST_F(ProgramTest, FrameNumbersAreAsWideAsTheLastOne) {
  const struct {
    const char* Keys;
    int Views;
    const char* Last;
  } cases[] = {
      {"27,Left*9999", 1, "frame-0000.png"},  // Esc first: one view
      {"Plus*10000", 10001, "frame-10000.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Keys);
    const fs::path frames = Dir / std::to_string(c.Views);
    ASSERT_EQ(
        Run("--headless --keys " + std::string(c.Keys) + " --frames " + frames.string()).Status, 0);
    std::vector<std::string> Names;
    for (const auto& e : fs::directory_iterator(frames)) Names.push_back(e.path().filename());
    std::sort(Names.begin(), Names.end());
    ASSERT_EQ(static_cast<int>(Names.size()), c.Views);
    EXPECT_EQ(Names.back(), c.Last);
    for (const std::string& Name : Names) EXPECT_EQ(Name.size(), Names.back().size()) << Name;
  }
}

TEST_F(ProgramTest, HelpAndVersion) {
  EXPECT_EQ(Run("--help >/dev/null").Status, 0);
  EXPECT_EQ(Run("--version >/dev/null").Status, 0);
}

// --inspect tells the last view's pixel, whose final value is the
// screenshot's; --steps ends in the screenshot, and refuses a folder that
// holds steps already.
TEST_F(ProgramTest, InspectAndStepsAreTheLastView) {
  const fs::path shot = Dir / "last.png", steps = Dir / "steps", out = Dir / "out.txt";
  const std::string Keys = "--headless --keys Left,PageUp*2 ";
  ASSERT_EQ(Run(Keys + "--screenshot " + shot.string() + " --steps " + steps.string() +
                " --inspect 170,90 --inspect-format json >" + out.string())
                .Status,
            0);
  unsigned char pixels[kScreenPixels], palette[256][3], last[kScreenPixels];
  std::string error;
  ASSERT_TRUE(ReadFramePng(shot.string(), pixels, palette, error)) << error;
  std::string Json;
  if (FILE* f = std::fopen(out.string().c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) Json.append(buf, n);
    std::fclose(f);
  }
  const std::string Final =
      "\"final\":{\"index\":" + std::to_string(pixels[90 * kScreenWidth + 170]) + ",";
  EXPECT_NE(Json.find(Final), std::string::npos) << Json;
  EXPECT_NE(Json.find("\"x\":170,\"y\":90"), std::string::npos);
  EXPECT_EQ(std::count(Json.begin(), Json.end(), '\n'), 1) << "one JSON object, one line";
  // The steps: pictures until the frame, and their list.
  int Pictures = 0;
  while (fs::exists(SeriesName(steps.string(), FileSeries{"step-", ".png"}, Pictures))) ++Pictures;
  ASSERT_GT(Pictures, 1);
  ASSERT_TRUE(ReadFramePng(SeriesName(steps.string(), FileSeries{"step-", ".png"}, Pictures - 1),
                           last, palette, error))
      << error;
  EXPECT_EQ(std::memcmp(last, pixels, sizeof last), 0) << "the last step is the view";
  EXPECT_TRUE(fs::exists(steps / "light-step-0000.png"));
  EXPECT_TRUE(fs::exists(steps / "steps.txt"));
  const Result Again = Run(Keys + "--steps " + steps.string());
  EXPECT_EQ(Again.Status, 2);
  EXPECT_NE(Again.Err.find("steps directory"), std::string::npos) << Again.Err;
  // The text form ends in the same final value, said to be the frame's.
  ASSERT_EQ(Run(Keys + "--inspect 170,90 >" + out.string()).Status, 0);
  std::string Text;
  if (FILE* f = std::fopen(out.string().c_str(), "r")) {
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) Text.append(buf, n);
    std::fclose(f);
  }
  EXPECT_NE(Text.find("final: index " + std::to_string(pixels[90 * kScreenWidth + 170]) + " "),
            std::string::npos)
      << Text;
  EXPECT_NE(Text.find(": the frame's pixel and depth cell"), std::string::npos) << Text;
}

}  // namespace
