// F12 and F9 as requests: a back end raises them while getch() waits for
// its key, and the recorder's file keeper writes the files for the view on
// screen, prints their paths and tells the back end its news. Run in a
// folder of the test's own, with a back end that raises what it is told to.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gif_reader.h"
#include "host/files/png_writer.h"
#include "host/files/recorder.h"
#include "host/text/quote.h"
#include "pc/console.h"
#include "pc/keys.h"

namespace fs = std::filesystem;

namespace {

// The time a test's clock says, in milliseconds.
std::uint64_t FakeNowMs = 0;
std::uint64_t FakeClock() { return FakeNowMs; }

// Raises the requests of view N while it waits for view N's key; a key
// until the last view, then Esc. With ShownAtMs, view N is shown at
// FakeClock's ShownAtMs[N].
class Asking final : public Backend {
 public:
  explicit Asking(std::vector<std::vector<FileRequest>> PerView,
                  std::vector<std::uint64_t> ShownAtMs = {})
      : PerView_(std::move(PerView)), ShownAtMs_(std::move(ShownAtMs)) {}
  void Show(const Frame&) override {
    if (static_cast<std::size_t>(Shown) < ShownAtMs_.size()) FakeNowMs = ShownAtMs_[Shown];
    ++Shown;
  }
  int NextKey() override {
    for (const FileRequest R : PerView_[View_]) RequestFile(R);
    return ++View_ < PerView_.size() ? 'a' : kKeyEsc;
  }
  void Tell(const FileNews& N) override { Told.push_back(N); }

  int Shown = 0;
  std::vector<FileNews> Told;

 private:
  std::vector<std::vector<FileRequest>> PerView_;
  std::vector<std::uint64_t> ShownAtMs_;
  std::size_t View_ = 0;
};

class Requests : public testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("shadowcube-requests-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    Was = fs::current_path();
    fs::current_path(Dir);
    for (int n = 0; n < 256; ++n)
      Palette[n][0] = Palette[n][1] = Palette[n][2] = static_cast<std::uint8_t>(n / 4);
  }
  void TearDown() override {
    ResetConsole();
    fs::current_path(Was);
    fs::remove_all(Dir);
  }

  // Shows views 0, 1, ... (view N all of index N + 1) on B through getch
  // until it reads Esc; what the keeper printed on standard output.
  std::string Run(Asking& B, FileRequests& K) {
    SetConsoleBackend(&B);
    SetFileKeeper(&K);
    testing::internal::CaptureStdout();
    for (int View = 0;; ++View) {
      std::memset(Pixels[View], View + 1, kScreenPixels);
      SetConsoleFrame(Frame{Pixels[View], Palette});
      if (getch() == kKeyEsc) break;
    }
    K.Finish();
    return testing::internal::GetCapturedStdout();
  }

  std::string At(const char* Name) const { return (Dir / Name).string(); }

  // The views of the GIF at Name, by their first pixel's index, each
  // shown for the 100 ms of one view unless Hundredths says how long.
  std::vector<int> GifViews(const char* Name, std::vector<int> Hundredths = {}) const {
    DecodedGif G;
    std::string Error;
    EXPECT_TRUE(ReadGif(At(Name), G, Error)) << Error;
    std::vector<int> Views;
    for (const GifImage& I : G.Images) {
      const std::size_t n = Views.size();
      Views.push_back(I.Pixels.empty() ? -1 : I.Pixels[0] - 1);
      EXPECT_EQ(I.Hundredths, n < Hundredths.size() ? Hundredths[n] : 10)
          << Name << ", view " << Views.back();
    }
    return Views;
  }

  fs::path Dir, Was;
  static inline std::uint8_t Pixels[8][kScreenPixels];
  std::uint8_t Palette[256][3];
};

TEST_F(Requests, F12AndF9WriteTheViewsOnScreenUnderTheFirstFreeNames) {
  {
    std::FILE* Taken = std::fopen("shadowcube-0000.png", "w");
    ASSERT_NE(Taken, nullptr);
    std::fclose(Taken);
  }
  using R = FileRequest;
  Asking B({{R::Screenshot},  // view 0
            {R::Recording},   // 1: the recording's first view
            {R::Screenshot},  // 2: while it records
            {},
            {R::Recording},  // 4: its last
            {R::Recording, R::Recording},
            {R::Recording}});  // 6: kept as it stands at the end
  FileRequests K;
  K.SetDelay(100);  // as --gif-delay 100 sets it
  const std::string Out = Run(B, K);
  EXPECT_EQ(B.Shown, 7);
  EXPECT_EQ(Out, At("shadowcube-0001.png") + "\n" + "recording " + At("shadowcube-0000.gif") +
                     "\n" + At("shadowcube-0002.png") + "\n" + At("shadowcube-0000.gif") + "\n" +
                     "recording " + At("shadowcube-0001.gif") + "\n" + At("shadowcube-0001.gif") +
                     "\n" + "recording " + At("shadowcube-0002.gif") + "\n" +
                     At("shadowcube-0002.gif") + "\n");
  const std::vector<FileNews> Want = {
      {"", "wrote shadowcube-0001.png"},
      {"recording shadowcube-0000.gif", ""},
      {"recording shadowcube-0000.gif", "wrote shadowcube-0002.png"},
      {"", "wrote shadowcube-0000.gif"},
      {"recording shadowcube-0001.gif", ""},
      {"", "wrote shadowcube-0001.gif"},
      {"recording shadowcube-0002.gif", ""},
  };
  ASSERT_EQ(B.Told.size(), Want.size());
  for (std::size_t i = 0; i < Want.size(); ++i) {
    EXPECT_EQ(B.Told[i].Recording, Want[i].Recording) << i;
    EXPECT_EQ(B.Told[i].Notice, Want[i].Notice) << i;
  }
  for (const auto& [Name, View] :
       {std::pair{"shadowcube-0001.png", 0}, {"shadowcube-0002.png", 2}}) {
    std::uint8_t P[kScreenPixels], C[256][3];
    std::string Error;
    ASSERT_TRUE(ReadFramePng(At(Name), P, C, Error)) << Error;
    EXPECT_EQ(std::memcmp(P, Pixels[View], sizeof P), 0) << Name;
    EXPECT_EQ(std::memcmp(C, Palette, sizeof C), 0) << Name;
  }
  EXPECT_EQ(GifViews("shadowcube-0000.gif"), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(GifViews("shadowcube-0001.gif"), (std::vector<int>{5}));
  EXPECT_EQ(GifViews("shadowcube-0002.gif"), (std::vector<int>{6}));
}

// F12 and F9 at the same moment in several programs in one folder: each
// name goes to one program only, the others take the next free one; every
// file is whole and of its own program's view, and no request fails.
TEST_F(Requests, ProgramsInOneFolderNeverGetOneName) {
  constexpr int kPrograms = 4, kShots = 20, kRecordings = 5;
  int Go[2];
  ASSERT_EQ(pipe(Go), 0);
  std::vector<pid_t> Children;
  for (int p = 0; p < kPrograms; ++p) {
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
      close(Go[1]);
      char Byte;
      if (read(Go[0], &Byte, 1) != 0) _exit(100);  // all start when the pipe closes
      // Standard output to a file of this program's own.
      std::FILE* Out = std::freopen(("out-" + std::to_string(p)).c_str(), "w", stdout);
      if (!Out) _exit(101);
      std::memset(Pixels[p], p + 1, kScreenPixels);
      const Frame F{Pixels[p], Palette};
      FileRequests K;
      int Failed = 0;
      for (int i = 0; i < kShots; ++i)
        Failed += !K.Serve(FileRequest::Screenshot, F)->Notice.starts_with("wrote ");
      for (int i = 0; i < kRecordings; ++i) {
        Failed += !K.Serve(FileRequest::Recording, F)->Notice.empty();
        K.Shown(F);
        Failed += !K.Serve(FileRequest::Recording, F)->Notice.starts_with("wrote ");
      }
      std::fflush(stdout);
      _exit(Failed);
    }
    Children.push_back(Child);
  }
  close(Go[0]);
  close(Go[1]);
  for (const pid_t Child : Children) {
    int Status = 0;
    ASSERT_EQ(waitpid(Child, &Status, 0), Child);
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << "requests failed: " << Status;
  }
  std::vector<std::string> Said;
  for (int p = 0; p < kPrograms; ++p) {
    std::ifstream In(Dir / ("out-" + std::to_string(p)));
    for (std::string Line; std::getline(In, Line);) {
      if (Line.starts_with("recording ")) continue;
      Said.push_back(Line);
      std::string Error;
      if (Line.ends_with(".png")) {
        std::uint8_t P[kScreenPixels], C[256][3];
        ASSERT_TRUE(ReadFramePng(Line, P, C, Error)) << Error;
        EXPECT_EQ(P[0], p + 1) << Line << " is not the view of the program that named it";
      } else {
        DecodedGif G;
        ASSERT_TRUE(ReadGif(Line, G, Error)) << Error;
        ASSERT_FALSE(G.Images.empty());
        EXPECT_EQ(G.Images[0].Pixels[0], p + 1) << Line;
      }
    }
  }
  std::sort(Said.begin(), Said.end());
  EXPECT_EQ(std::adjacent_find(Said.begin(), Said.end()), Said.end()) << "a name said twice";
  EXPECT_EQ(Said.size(), static_cast<std::size_t>(kPrograms * (kShots + kRecordings)));
  // Nothing else: no temporaries, no second files.
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()),
            kPrograms * (kShots + kRecordings + 1));
}

// The path of a file written is printed whole on one line; where the
// folder's name holds a newline or bytes that are not UTF-8, in quotes
// with those escaped, as messages print names.
TEST_F(Requests, APathThatHoldsANewlineIsPrintedOnOneLine) {
  for (const std::string& Folder :
       {std::string("plain name"), std::string("two\nlines"), std::string("\xff")}) {
    SCOPED_TRACE(Folder);
    fs::create_directory(Dir / Folder);
    fs::current_path(Dir / Folder);
    Asking B({{FileRequest::Screenshot}});
    FileRequests K;
    const std::string Out = Run(B, K);
    const std::string Path = (Dir / Folder / "shadowcube-0000.png").string();
    EXPECT_EQ(Out, (NeedsNoEscapes(Path) ? Path : Quote(Path, Quoting::Whole)) + "\n");
    EXPECT_EQ(Out.find('\n'), Out.size() - 1);
    EXPECT_EQ(NeedsNoEscapes(Path), Folder == "plain name");
    EXPECT_TRUE(fs::exists(Dir / Folder / "shadowcube-0000.png"));
    fs::current_path(Dir);
  }
}

// Without a delay set, F9 records in real time: each view lasts until the
// next one was shown, up to the F9 that ends the recording.
TEST_F(Requests, F9RecordsInRealTime) {
  using R = FileRequest;
  Asking B({{}, {R::Recording}, {}, {}, {R::Recording}, {}}, {0, 1000, 1234, 1500, 2975, 4000});
  FileRequests K;
  K.SetClock(FakeClock);
  Run(B, K);
  // Views 1 (1000 ms), 2 (1234 ms), 3 (1500 ms) and 4 (2975 ms) until the
  // F9 at view 4, shown at 2975 ms: the last view on screen for no time
  // yet, kept for the shortest delay.
  EXPECT_EQ(GifViews("shadowcube-0000.gif", {23, 27, 148, 2}), (std::vector<int>{1, 2, 3, 4}));
}

// Only the back end waiting for its key has a view on screen to ask for.
TEST_F(Requests, NothingIsWrittenOutsideTheWaitForAKey) {
  Asking B(std::vector<std::vector<FileRequest>>(1));
  FileRequests K;
  SetConsoleBackend(&B);
  SetFileKeeper(&K);
  SetConsoleFrame(Frame{Pixels[0], Palette});
  RequestFile(FileRequest::Screenshot);
  RequestFile(FileRequest::Recording);
  EXPECT_TRUE(B.Told.empty());
  EXPECT_TRUE(fs::is_empty(Dir));
}

}  // namespace
