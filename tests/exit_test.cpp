// Every way out of the program, run as a user runs it: the real binary in a
// child process. Esc and the end of the key list end it with status 0; a bad
// command line gets one line and status 2 and creates nothing; a write error
// in mid-run (a file size limit, a full disk, a folder taken away) gets one
// line naming the file and status 1; Ctrl-C, SIGTERM and SIGHUP end it by
// that signal. In every case the PNGs already written stay whole and no
// temporary file is left behind.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/png_writer.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  bool Exited = false;
  int Status = -1;  // exit status, or the signal that ended it
  std::string Err;  // everything written to stderr
};

std::string ReadAll(const fs::path& P) {
  std::ifstream In(P, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

class ExitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char Template[] = "/tmp/shadowcube-exit-XXXXXX";
    ASSERT_NE(mkdtemp(Template), nullptr);
    Dir = Template;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(Dir, ec);
  }

  // Runs the program in Dir with Args, its standard output going to Output.
  // WhileRunning is called again and again while it runs and returns the
  // signal to send it, or 0.
  Outcome Run(const std::vector<std::string>& Args, std::function<int()> WhileRunning = {},
              rlim_t FileSizeLimit = RLIM_INFINITY, const char* Output = "/dev/null") {
    const fs::path ErrFile = Dir / "stderr.txt";
    const pid_t Child = fork();
    if (Child == 0) {
      const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      const int Null = open("/dev/null", O_RDONLY);
      const int Out = open(Output, O_WRONLY);
      dup2(Null, 0);
      dup2(Out, 1);
      dup2(Err, 2);
      if (chdir(Dir.c_str()) != 0) _exit(120);
      // The default actions, whatever the test runner left; a file past the
      // size limit then fails with EFBIG instead of raising SIGXFSZ.
      for (const int s : {SIGINT, SIGTERM, SIGHUP}) signal(s, SIG_DFL);
      signal(SIGXFSZ, SIG_IGN);
      const rlimit Limit{FileSizeLimit, FileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &Limit);
      std::vector<char*> Argv;
      std::string Program = SHADOWCUBE_PROGRAM;
      Argv.push_back(Program.data());
      std::vector<std::string> Copy = Args;
      for (std::string& a : Copy) Argv.push_back(a.data());
      Argv.push_back(nullptr);
      execv(Program.c_str(), Argv.data());
      _exit(121);
    }
    int Raw = 0;
    bool Sent = false;
    while (true) {
      const pid_t Done = waitpid(Child, &Raw, WNOHANG);
      if (Done == Child) break;
      if (!Sent && WhileRunning) {
        if (const int Signal = WhileRunning(); Signal != 0) {
          kill(Child, Signal);
          Sent = true;
        }
      }
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Outcome O;
    O.Exited = WIFEXITED(Raw);
    O.Status = O.Exited ? WEXITSTATUS(Raw) : WTERMSIG(Raw);
    O.Err = ReadAll(ErrFile);
    fs::remove(ErrFile);
    return O;
  }

  // The PNGs in Folder by name, each read back whole; fails the test on a
  // file that is not a whole PNG or on any temporary file left behind.
  std::vector<std::string> WholeFrames(const fs::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& e : fs::directory_iterator(Folder)) {
      const std::string Name = e.path().filename();
      EXPECT_EQ(Name.find(".shadowcube-"), std::string::npos) << "temporary file left: " << Name;
      unsigned char Pixels[64000], Palette[256][3];
      std::string Error;
      EXPECT_TRUE(ReadFramePng(e.path(), Pixels, Palette, Error)) << Error;
      Names.push_back(Name);
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  static bool OneLine(const std::string& Err) {
    return !Err.empty() && Err.back() == '\n' && Err.find('\n') == Err.size() - 1 &&
           Err.rfind("shadowcube: ", 0) == 0;
  }

  fs::path Dir;
};

// True while a view is being written into Folder: its temporary file is there.
bool WritingInto(const fs::path& Folder) {
  std::error_code ec;
  for (fs::directory_iterator i(Folder, ec), end; !ec && i != end; i.increment(ec))
    if (i->path().filename().string().rfind(".shadowcube-", 0) == 0) return true;
  return false;
}

std::string FrameName(int N) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "frame-%04d.png", N);
  return Name;
}

TEST_F(ExitTest, EscAndTheEndOfTheKeyListEndWithStatusZero) {
  struct Case {
    const char* Keys;
    int Views;  // a key without a character is two codes, so two views
  } const Cases[] = {
      {"Left,Esc,Right", 3},  // Esc ends it at once
      {"Left,Plus", 4},       // then the list is used up and Esc is read
      {"0,27", 2},            // Esc as the second code of a two-code key
      {"", 1},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Keys);
    fs::remove_all(Dir / "f");
    const Outcome O = Run({"--headless", "--keys", c.Keys, "--frames", "f", "--screenshot", "last.png"});
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 0);
    EXPECT_EQ(O.Err, "");
    const auto Frames = WholeFrames(Dir / "f");
    ASSERT_EQ(static_cast<int>(Frames.size()), c.Views);
    // The screenshot is the view on screen when Esc was read: the last frame.
    EXPECT_EQ(ReadAll(Dir / "last.png"), ReadAll(Dir / "f" / Frames.back()));
  }
}

TEST_F(ExitTest, BadSetupGetsOneLineStatusTwoAndCreatesNothing) {
  ASSERT_EQ(mkfifo((Dir / "pipe").c_str(), 0644), 0);
  // A device of our own, like /dev/null (which we must not risk here).
  const bool Device = mknod((Dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  fs::create_directory(Dir / "folder");
  std::ofstream(Dir / "plain") << "x";
  fs::create_symlink(Dir / "missing" / "x.png", Dir / "dangling.png");
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  } const Cases[] = {
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--headless", "--keys", "Left\nRight"}, "'Left\\x0aRight'"},
      {{"--headless", "--keys", "Left,,Up"}, "empty item"},
      {{"--headless", "--keys", "Up*0"}, "bad repeat count"},
      {{"--headless", "--keys", "256"}, "bad key code"},
      {{"--headless", "--scale", "17"}, "bad --scale"},
      {{"--headless", "--aspect", "wide"}, "bad --aspect"},
      {{"--headless", "--terminal"}, "only one of"},
      {{"--headless", "--keys"}, "needs a value"},
      // A device or a pipe is never replaced by a picture.
      {{"--headless", "--screenshot", "pipe", "--frames", "new"}, "'pipe': it is not a regular file"},
      {{"--headless", "--screenshot", "folder", "--frames", "new"}, "it is a directory"},
      {{"--headless", "--screenshot", "missing/x.png", "--frames", "new"}, "No such file or directory"},
      {{"--headless", "--screenshot", "dangling.png", "--frames", "new"}, "symbolic link to nowhere"},
      {{"--headless", "--frames", "plain"}, "frames directory 'plain'"},
  };
  std::vector<Case> All(std::begin(Cases), std::end(Cases));
  if (Device) All.push_back({{"--headless", "--screenshot", "null", "--frames", "new"}, "'null': it is not a regular file"});
  for (const Case& c : All) {
    SCOPED_TRACE(c.Args.back());
    const Outcome O = Run(c.Args);
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 2);
    EXPECT_TRUE(OneLine(O.Err)) << O.Err;
    EXPECT_NE(O.Err.find(c.Says), std::string::npos) << O.Err;
    EXPECT_FALSE(fs::exists(Dir / "new"));
  }
  struct stat st {};
  ASSERT_EQ(stat((Dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  if (Device) {
    EXPECT_TRUE(fs::is_character_file(Dir / "null"));
  }
}

TEST_F(ExitTest, HelpOrVersionThatCannotBeWrittenGetsOneLineAndStatusOne) {
  for (const char* Flag : {"--help", "--version"}) {
    SCOPED_TRACE(Flag);
    EXPECT_EQ(Run({Flag}).Status, 0);
    const Outcome O = Run({Flag}, {}, RLIM_INFINITY, "/dev/full");
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 1);
    EXPECT_EQ(O.Err, "shadowcube: cannot write to standard output: No space left on device\n");
  }
}

TEST_F(ExitTest, AScreenshotThroughASymbolicLinkReplacesTheFileItNames) {
  std::ofstream(Dir / "target.png") << "old";
  fs::create_symlink("target.png", Dir / "link.png");
  const Outcome O = Run({"--headless", "--screenshot", "link.png"});
  EXPECT_EQ(O.Status, 0);
  EXPECT_TRUE(fs::is_symlink(Dir / "link.png"));
  unsigned char Pixels[64000], Palette[256][3];
  std::string Error;
  EXPECT_TRUE(ReadFramePng(Dir / "target.png", Pixels, Palette, Error)) << Error;
}

// The first views are written, then one is refused: the size limit sits just
// above the largest of the views before the first that outgrows them all.
TEST_F(ExitTest, AWriteErrorInMidRunGetsOneLineAndStatusOne) {
  const std::vector<std::string> Args{"--headless", "--keys", "Plus*12", "--frames"};
  std::vector<std::string> Reference = Args;
  Reference.push_back("all");
  ASSERT_EQ(Run(Reference).Status, 0);
  const auto All = WholeFrames(Dir / "all");
  ASSERT_EQ(All.size(), 13u);
  std::uintmax_t Largest = fs::file_size(Dir / "all" / All[0]);
  std::size_t Refused = 1;
  while (Refused < All.size() && fs::file_size(Dir / "all" / All[Refused]) <= Largest)
    Largest = std::max(Largest, fs::file_size(Dir / "all" / All[Refused++]));
  ASSERT_LT(Refused, All.size()) << "no view outgrows the ones before it";

  std::vector<std::string> Limited = Args;
  Limited.push_back("some");
  const Outcome O = Run(Limited, {}, Largest);
  EXPECT_TRUE(O.Exited);
  EXPECT_EQ(O.Status, 1);
  EXPECT_TRUE(OneLine(O.Err)) << O.Err;
  EXPECT_EQ(O.Err, "shadowcube: cannot write 'some/" + FrameName(static_cast<int>(Refused)) +
                       "': File too large\n");
  const auto Some = WholeFrames(Dir / "some");
  ASSERT_EQ(Some.size(), Refused);
  for (std::size_t i = 0; i < Refused; ++i)
    EXPECT_EQ(ReadAll(Dir / "some" / Some[i]), ReadAll(Dir / "all" / All[i])) << Some[i];
}

// A full disk for real: a small tmpfs in a mount namespace of its own, which
// vanishes with it. Needs the right to make one (root, or user namespaces);
// skipped where that is not given.
TEST_F(ExitTest, AFullDiskGetsOneLineAndStatusOne) {
  std::ofstream(Dir / "inside.sh")
      << "rm -rf disk out; mkdir disk out && mount -t tmpfs -o size=64k tmpfs disk || exit 99\n"
      << SHADOWCUBE_PROGRAM << " --headless --keys 'Left*20' --frames disk 2>err.txt\n"
      << "status=$?; ls -a disk >list.txt; cp disk/frame-* out/ 2>/dev/null; exit $status\n";
  // As root a mount namespace is enough; elsewhere a user namespace may do.
  const std::string Command = "cd '" + Dir.string() +
                              "' && { unshare --mount sh inside.sh; s=$?; [ -e err.txt ] || "
                              "{ unshare --mount --map-root-user sh inside.sh; s=$?; }; exit $s; } 2>/dev/null";
  const int Raw = std::system(Command.c_str());
  ASSERT_TRUE(WIFEXITED(Raw));
  if (WEXITSTATUS(Raw) == 99 || !fs::exists(Dir / "err.txt"))
    GTEST_SKIP() << "no small tmpfs can be mounted here";
  EXPECT_EQ(WEXITSTATUS(Raw), 1);
  const std::string Err = ReadAll(Dir / "err.txt");
  EXPECT_TRUE(OneLine(Err)) << Err;
  EXPECT_NE(Err.find("No space left on device"), std::string::npos) << Err;
  EXPECT_EQ(ReadAll(Dir / "list.txt").find(".shadowcube-"), std::string::npos);
  // The views before the one that did not fit are there and whole.
  const auto Written = WholeFrames(Dir / "out");
  EXPECT_GT(Written.size(), 0u);
  for (std::size_t i = 0; i < Written.size(); ++i) EXPECT_EQ(Written[i], FrameName(static_cast<int>(i)));
}

// The frames folder is moved away, or removed, in the middle of writing a
// view: that view still lands whole in the moved folder (or goes with the
// removed one), the next cannot be written, and no temporary file stays
// behind in the moved folder.
TEST_F(ExitTest, AFramesFolderTakenAwayGetsOneLineAndStatusOne) {
  for (const bool Remove : {false, true}) {
    SCOPED_TRACE(Remove ? "removed" : "moved");
    fs::remove_all(Dir / "f");
    fs::remove_all(Dir / "gone");
    const auto TakeAway = [&] {
      if (!fs::exists(Dir / "f" / FrameName(3))) return 0;
      // Mid-write if it can be caught there within a few dozen views.
      if (!WritingInto(Dir / "f") && !fs::exists(Dir / "f" / FrameName(60))) return 0;
      if (Remove)
        fs::remove_all(Dir / "f");
      else
        fs::rename(Dir / "f", Dir / "gone");
      return 0;
    };
    const Outcome O = Run({"--headless", "--keys", "Left*5000", "--frames", "f"}, TakeAway);
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 1);
    EXPECT_TRUE(OneLine(O.Err)) << O.Err;
    EXPECT_EQ(O.Err.rfind("shadowcube: cannot write 'f/frame-", 0), 0u) << O.Err;
    if (!Remove) {
      EXPECT_GE(WholeFrames(Dir / "gone").size(), 4u);
    }
  }
}

TEST_F(ExitTest, SignalsEndItOrderlyAndByThatSignal) {
  std::mt19937 Random(7);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    // At a few moments in the run, and twice while a view is being written.
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
      const bool MidWrite = Attempt >= 2;
      SCOPED_TRACE(std::string(strsignal(Signal)) + " attempt " + std::to_string(Attempt));
      fs::remove_all(Dir / "f");
      const int After = 2 + static_cast<int>(Random() % 20);
      const Outcome O = Run({"--headless", "--keys", "Left*5000", "--frames", "f", "--screenshot", "last.png"},
                            [&] {
                              if (!fs::exists(Dir / "f" / FrameName(After))) return 0;
                              const bool Now = !MidWrite || WritingInto(Dir / "f") ||
                                               fs::exists(Dir / "f" / FrameName(After + 60));
                              return Now ? Signal : 0;
                            });
      EXPECT_FALSE(O.Exited);
      EXPECT_EQ(O.Status, Signal);
      EXPECT_EQ(O.Err, "");
      EXPECT_GT(WholeFrames(Dir / "f").size(), static_cast<std::size_t>(After));
      // No Esc was read, so there is no screenshot.
      EXPECT_FALSE(fs::exists(Dir / "last.png"));
    }
  }
}

}  // namespace
