// The GIF writer, read back with giflib: one image per run of identical
// views with the views' own palette indices, the palette expanded as the
// PNGs expand it, the loop for ever, and delays that add up to the run's
// time in hundredths however the milliseconds round.
#include "host/files/gif_writer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "pc/vga.h"

namespace {

namespace fs = std::filesystem;

struct View {
  std::vector<std::uint8_t> Pixels = std::vector<std::uint8_t>(kScreenPixels);
  std::uint8_t Palette[256][3] = {};
  Frame AsFrame() const { return {Pixels.data(), Palette}; }
};

// A view full of detail, different for each Seed, with every index used.
View MakeView(int Seed) {
  View V;
  for (int i = 0; i < kScreenPixels; ++i)
    V.Pixels[i] = static_cast<std::uint8_t>((i * 7 + i / kScreenWidth * 13 + Seed * 31) & 255);
  for (int n = 0; n < 256; ++n) {
    V.Palette[n][0] = static_cast<std::uint8_t>(n % 64);
    V.Palette[n][1] = static_cast<std::uint8_t>(63 - n % 64);
    V.Palette[n][2] = static_cast<std::uint8_t>(n / 4);
  }
  return V;
}

std::vector<std::uint8_t> Expanded(const View& V) {
  std::vector<std::uint8_t> Colours;
  for (int n = 0; n < 256; ++n)
    for (int c = 0; c < 3; ++c) Colours.push_back(Expand6(V.Palette[n][c]));
  return Colours;
}

class GifWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string Pattern = (fs::temp_directory_path() / "shadowcube-gif-XXXXXX").string();
    ASSERT_NE(mkdtemp(Pattern.data()), nullptr);
    Dir = Pattern;
    Path = (Dir / "out.gif").string();
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Writes the views in order with DelayMs each and reads the GIF back.
  DecodedGif WriteAndRead(const std::vector<const View*>& Views, int DelayMs) {
    GifWriter W;
    std::string Error;
    EXPECT_TRUE(W.Open(Path, DelayMs, Error)) << Error;
    for (const View* V : Views) EXPECT_TRUE(W.Add(V->AsFrame(), Error)) << Error;
    EXPECT_EQ(W.Views(), Views.size());
    EXPECT_TRUE(W.Finish(Error)) << Error;
    DecodedGif G;
    EXPECT_TRUE(ReadGif(Path, G, Error)) << Error;
    return G;
  }

  fs::path Dir;
  std::string Path;
};

TEST_F(GifWriterTest, RunsOfIdenticalViewsBecomeOneImageOfTheirIndices) {
  const View A = MakeView(0), B = MakeView(1), C = MakeView(2);
  const DecodedGif G = WriteAndRead({&A, &A, &B, &C, &C, &C, &A}, 100);
  EXPECT_EQ(G.Width, kScreenWidth);
  EXPECT_EQ(G.Height, kScreenHeight);
  EXPECT_TRUE(G.LoopsForEver);
  EXPECT_EQ(G.ScreenColours, Expanded(A));
  const std::vector<std::pair<const View*, int>> Expected = {
      {&A, 20}, {&B, 10}, {&C, 30}, {&A, 10}};
  ASSERT_EQ(G.Images.size(), Expected.size());
  for (std::size_t i = 0; i < Expected.size(); ++i) {
    SCOPED_TRACE(i);
    const GifImage& I = G.Images[i];
    EXPECT_EQ(I.Left, 0);
    EXPECT_EQ(I.Top, 0);
    EXPECT_EQ(I.Width, kScreenWidth);
    EXPECT_EQ(I.Height, kScreenHeight);
    EXPECT_FALSE(I.OwnTable);
    EXPECT_TRUE(I.Pixels == Expected[i].first->Pixels);
    EXPECT_EQ(I.Hundredths, Expected[i].second);
  }
}

// A frame starts at the hundredth nearest to its first view's start, so
// the delays add up to the whole run's time, rounded once.
TEST_F(GifWriterTest, DelaysRoundTheRunsStartsNotEachDelay) {
  const View A = MakeView(0), B = MakeView(1);
  const struct {
    int DelayMs;
    std::vector<int> Runs;  // views in each run, A and B taking turns
    std::vector<int> Hundredths;
  } Cases[] = {
      {100, {1, 1, 1}, {10, 10, 10}},   {20, {1, 3, 2}, {2, 6, 4}},
      {33, {1, 1, 1}, {3, 4, 3}},        // at 0, 33, 66, 99 ms: 0, 3, 7, 10
      {25, {1, 1, 1, 1}, {3, 2, 3, 2}},  // halves round up: 2.5 is 3
      {25, {2, 1, 3}, {5, 3, 7}},        // 0, 50, 75, 150 ms
      {10000, {1, 2}, {1000, 2000}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.DelayMs);
    std::vector<const View*> Views;
    for (std::size_t r = 0; r < c.Runs.size(); ++r)
      Views.insert(Views.end(), static_cast<std::size_t>(c.Runs[r]), r % 2 ? &B : &A);
    const DecodedGif G = WriteAndRead(Views, c.DelayMs);
    std::vector<int> Got;
    for (const GifImage& I : G.Images) Got.push_back(I.Hundredths);
    EXPECT_EQ(Got, c.Hundredths);
    const int Total = std::accumulate(Got.begin(), Got.end(), 0);
    EXPECT_EQ(Total, (static_cast<int>(Views.size()) * c.DelayMs + 5) / 10);
  }
}

// In real time each view lasts from when it was shown to when the next
// different one was, the starts rounded to hundredths; a frame shorter
// than the shortest delay viewers keep is made that long, and the next one
// starts that much later.
TEST_F(GifWriterTest, InRealTimeViewsLastUntilTheNextOneCame) {
  const View A = MakeView(0), B = MakeView(1), C = MakeView(2);
  GifWriter W;
  std::string Error;
  ASSERT_TRUE(W.Open(Path, 0, Error)) << Error;
  const std::vector<std::pair<const View*, std::uint64_t>> Shown = {{&A, 0},  {&A, 20},  {&B, 35},
                                                                    {&C, 36}, {&A, 204}, {&A, 950}};
  for (const auto& [V, AtMs] : Shown) ASSERT_TRUE(W.Add(V->AsFrame(), Error, AtMs)) << Error;
  ASSERT_TRUE(W.Finish(Error, 1000)) << Error;
  DecodedGif G;
  ASSERT_TRUE(ReadGif(Path, G, Error)) << Error;
  std::vector<int> Got;
  for (const GifImage& I : G.Images) Got.push_back(I.Hundredths);
  // A from 0 to 4 (35 ms), B from 4 for at least 2, C from 6 to 20, A to
  // the end at 100.
  EXPECT_EQ(Got, (std::vector<int>{4, 2, 14, 80}));
  ASSERT_EQ(G.Images.size(), 4u);
  EXPECT_TRUE(G.Images[1].Pixels == B.Pixels);
  EXPECT_TRUE(G.Images[3].Pixels == A.Pixels);
}

// 66 views of 10 s are 66000 hundredths, more than one image can last.
TEST_F(GifWriterTest, ARunLongerThanOneImageCanLastIsSplit) {
  const View A = MakeView(0), B = MakeView(1);
  std::vector<const View*> Views(66, &A);
  Views.push_back(&B);
  const DecodedGif G = WriteAndRead(Views, 10000);
  ASSERT_EQ(G.Images.size(), 3u);
  EXPECT_EQ(G.Images[0].Hundredths, 65535);
  EXPECT_EQ(G.Images[1].Hundredths, 465);
  EXPECT_EQ(G.Images[2].Hundredths, 1000);
  EXPECT_TRUE(G.Images[0].Pixels == A.Pixels);
  EXPECT_TRUE(G.Images[1].Pixels == A.Pixels);
  EXPECT_TRUE(G.Images[2].Pixels == B.Pixels);
}

// The same indices through another palette are another view; it carries
// its own table, so that it still shows exactly its colours.
TEST_F(GifWriterTest, AViewWithAnotherPaletteCarriesItsOwnTable) {
  const View A = MakeView(0);
  View Dim = A;
  for (auto& Entry : Dim.Palette)
    for (auto& c : Entry) c = static_cast<std::uint8_t>(c / 2);
  const DecodedGif G = WriteAndRead({&A, &Dim, &A}, 100);
  ASSERT_EQ(G.Images.size(), 3u);
  EXPECT_EQ(G.ScreenColours, Expanded(A));
  EXPECT_FALSE(G.Images[0].OwnTable);
  EXPECT_TRUE(G.Images[1].OwnTable);
  EXPECT_EQ(G.Images[1].Colours, Expanded(Dim));
  EXPECT_TRUE(G.Images[1].Pixels == A.Pixels);
  EXPECT_FALSE(G.Images[2].OwnTable);
}

// Until it is finished nothing is at the path but a temporary file beside
// it; given up, not even that.
TEST_F(GifWriterTest, TheFileAppearsOnlyWhenFinished) {
  const View A = MakeView(0);
  std::string Error;
  for (const bool Finish : {false, true}) {
    GifWriter W;
    ASSERT_TRUE(W.Open(Path, 100, Error)) << Error;
    ASSERT_TRUE(W.Add(A.AsFrame(), Error)) << Error;
    // Nothing shows in the folder until then: the file has no name yet.
    EXPECT_FALSE(fs::exists(Path));
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 0);
    if (Finish)
      EXPECT_TRUE(W.Finish(Error)) << Error;
    else
      W.Discard();
    EXPECT_EQ(fs::exists(Path), Finish);
    EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), Finish ? 1 : 0);
  }
  GifWriter W;
  EXPECT_FALSE(W.Open((Dir / "missing" / "x.gif").string(), 100, Error));
  EXPECT_NE(Error.find("/missing/x.gif': No such file or directory"), std::string::npos) << Error;
}

}  // namespace
