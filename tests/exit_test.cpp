// Every way out of the program, run as a user runs it: the real binary in a
// child process. Esc and the end of the key list end it with status 0; a bad
// command line gets one line and status 2 and creates nothing; a write error
// in mid-run (a file size limit, a full disk, a folder taken away) gets one
// line naming the file and status 1; Ctrl-C, SIGTERM and SIGHUP end it by
// that signal. In every case the PNGs already written stay whole and no
// temporary file is left behind.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "gif_reader.h"
#include "host/files/png_writer.h"
#include "support/child_process.h"
#include "support/pty_run.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  bool Exited = false;
  int Status = -1;  // exit status, or the signal that ended it
  std::string Err;  // everything written to stderr
  // On a terminal: the settings after the end equal those before, and the
  // last thing written gives the normal screen and the cursor back.
  bool TerminalGivenBack = true;
  // From the signal sent (or the hang-up) to the end, when there was one.
  double SecondsAfterSignal = 0;
};

// What WhileRunning may ask for besides a signal: the terminal hangs up
// (its other end is closed).
constexpr int kHangUp = -1;

// Where the program shows its views in a run.
enum class Shown { Headless, Terminal, Window };

// The sequence with which the terminal back end leaves its screen.
constexpr char kLeaveScreen[] = "\x1b[0m\x1b[?25h\x1b[?1049l";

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
  // signal to send it, or 0. With Mode Terminal the program runs on a
  // pseudo-terminal of its own (standard error still goes to a file, unless
  // ErrOnTerminal, and then Screen gets all that the terminal shows); with
  // Window it gets the Xvfb display of the suite.
  Outcome Run(const std::vector<std::string>& Args, std::function<int()> WhileRunning = {},
              rlim_t FileSizeLimit = RLIM_INFINITY, const char* Output = "/dev/null") {
    const fs::path ErrFile = Dir / "stderr.txt";
    std::vector<std::string> Argv{SHADOWCUBE_PROGRAM};
    Argv.insert(Argv.end(), Args.begin(), Args.end());
    // In the child, once the terminal (in Terminal mode) is its own.
    const auto InChild = [&] {
      const int Err = open(ErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (Mode == Shown::Terminal) {
        // A terminal with 24-bit colour, whatever the runner's is (CI has none).
        setenv("TERM", "xterm-256color", 1);
        setenv("COLORTERM", "truecolor", 1);
        unsetenv("NO_COLOR");
      } else {
        const int Null = open("/dev/null", O_RDONLY);
        const int Out = open(Output, O_WRONLY);
        dup2(Null, 0);
        dup2(Out, 1);
      }
      if (!ErrOnTerminal) dup2(Err, 2);
      if (!Input.empty()) {
        const int Keys = open(Input.c_str(), O_RDONLY);
        dup2(Keys, 0);
      }
      if (OutputFd >= 0) dup2(OutputFd, 1);
      for (const int Fd : Closed) close(Fd);
      if (Mode == Shown::Window) {
        setenv("DISPLAY", Display.c_str(), 1);
#ifdef __SANITIZE_ADDRESS__
        // The desktop libraries keep memory to the end of the process.
        const char* Options = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(Options ? Options : "") + ":detect_leaks=0").c_str(),
               1);
#endif
      }
      if (chdir(Dir.c_str()) != 0) _exit(120);
      // The default actions, whatever the test runner left; a file past the
      // size limit then fails with EFBIG instead of raising SIGXFSZ.
      for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) signal(s, SIG_DFL);
      if (IgnoreHangUp) signal(SIGHUP, SIG_IGN);
      signal(SIGXFSZ, FileSizeSignal ? SIG_DFL : SIG_IGN);
      const rlimit Limit{FileSizeLimit, FileSizeLimit};
      setrlimit(RLIMIT_FSIZE, &Limit);
      // An unprivileged user: no supplementary groups, then its group and
      // its user, for good.
      if (AsUser != 0 && (setgroups(0, nullptr) != 0 || setgid(AsUser) != 0 ||
                          setuid(AsUser) != 0 || setuid(0) == 0))
        _exit(122);
    };
    std::unique_ptr<PtyRun> Terminal;
    std::unique_ptr<ChildProcess> Plain;
    if (Mode == Shown::Terminal) {
      Terminal = std::make_unique<PtyRun>(Argv, PtySize{160, 50}, InChild);
      if (!Terminal->Started()) return {};
    } else {
      Plain = std::make_unique<ChildProcess>(Argv, InChild);
    }
    ChildProcess& Child = Terminal ? Terminal->Child() : *Plain;
    if (OutputFd >= 0) close(OutputFd);
    OutputFd = -1;
    Running = Child.Pid();
    bool Sent = false, HungUp = false;
    std::chrono::steady_clock::time_point SentAt;
    std::string Tail;  // the last of what went to the terminal
    Screen.clear();
    const auto Drain = [&](int WaitMs) {
      const std::string Got = Terminal->Read(WaitMs);
      if (ErrOnTerminal) Screen += Got;
      Tail += Got;
      if (Tail.size() > 4096) Tail.erase(0, Tail.size() - 4096);
    };
    // Every run here ends by itself within seconds, sanitizers or not; one
    // that does not is a failure, not a hang.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!Child.Ended()) {
      if (std::chrono::steady_clock::now() > Deadline) {
        ADD_FAILURE() << "the program did not end within 90 seconds";
        Child.Kill(SIGKILL);
      }
      if (!Sent && WhileRunning) {
        if (const int Signal = WhileRunning(); Signal != 0) {
          if (Signal == kHangUp) {
            Terminal->HangUp();
            HungUp = true;
          } else {
            Child.Kill(Signal);
          }
          Sent = true;
          SentAt = std::chrono::steady_clock::now();
        }
      }
      if (Terminal && !HungUp && !ToType.empty()) ToType.erase(0, Terminal->Type(ToType));
      if (Terminal && !HungUp && Reading)
        Drain(1);
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    Running = -1;
    Outcome O;
    if (Sent)
      O.SecondsAfterSignal =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - SentAt).count();
    O.Exited = Child.Exited();
    O.Status = Child.Status();
    O.Err = ReadAll(ErrFile);
    fs::remove(ErrFile);
    if (Terminal) {
      if (!HungUp) Drain(0);
      const termios &Before = Terminal->SettingsAtStart(), After = Terminal->Settings();
      O.TerminalGivenBack = After.c_iflag == Before.c_iflag && After.c_oflag == Before.c_oflag &&
                            After.c_lflag == Before.c_lflag && After.c_cflag == Before.c_cflag &&
                            Tail.size() >= sizeof kLeaveScreen - 1 &&
                            Tail.compare(Tail.size() - (sizeof kLeaveScreen - 1), std::string::npos,
                                         kLeaveScreen) == 0;
    }
    ToType.clear();
    Closed.clear();
    IgnoreHangUp = false;
    FileSizeSignal = false;
    Input.clear();
    Reading = true;
    return O;
  }

  // The PNGs in Folder by name, each read back whole; fails the test on a
  // file that is not a whole PNG or on any temporary file left behind.
  std::vector<std::string> WholeFrames(const fs::path& Folder) {
    std::vector<std::string> Names;
    for (const auto& e : fs::directory_iterator(Folder)) {
      const std::string Name = e.path().filename();
      EXPECT_EQ(Name.find(".shadowcube-"), std::string::npos) << "temporary file left: " << Name;
      unsigned char Pixels[kScreenPixels], Palette[256][3];
      std::string Error;
      EXPECT_TRUE(ReadFramePng(e.path(), Pixels, Palette, Error)) << Error;
      Names.push_back(Name);
    }
    std::sort(Names.begin(), Names.end());
    return Names;
  }

  // Whether the GIF at Path differs from the frames in Folder, with the
  // default delay (see GifDiffersFromFrames).
  std::string GifDiffers(const fs::path& Path, const fs::path& Folder) {
    DecodedGif G;
    std::string Error;
    if (!ReadGif(Path, G, Error)) return Error;
    std::vector<std::string> Paths;
    for (const std::string& Name : WholeFrames(Folder)) Paths.push_back(Folder / Name);
    return GifDiffersFromFrames(G, Paths, 100);
  }

  static bool OneLine(const std::string& Err) {
    return !Err.empty() && Err.back() == '\n' && Err.find('\n') == Err.size() - 1 &&
           Err.rfind("shadowcube: ", 0) == 0;
  }

  // Script run by sh in Dir, with its standard error in Dir/err.txt: for
  // what a shell sets up (ulimit, a removed current folder) before it runs
  // the program. The status a shell gives: the exit status, or 128 and the
  // signal.
  int Shell(const std::string& Script) const {
    const std::string Command = "cd '" + Dir.string() + "' && (" + Script + ") 2>err.txt";
    const int Raw = std::system(Command.c_str());
    return WIFEXITED(Raw) ? WEXITSTATUS(Raw) : 128 + WTERMSIG(Raw);
  }

  // True while the running program writes a view into Folder: it holds a
  // file there open (an unnamed one, or a named temporary).
  bool WritingInto(const fs::path& Folder) const {
    std::error_code ec;
    const std::string Inside = fs::weakly_canonical(Folder, ec).string() + "/";
    const fs::path Fds = "/proc/" + std::to_string(Running) + "/fd";
    for (fs::directory_iterator i(Fds, ec), end; !ec && i != end; i.increment(ec)) {
      std::error_code Gone;
      if (fs::read_symlink(i->path(), Gone).string().rfind(Inside, 0) == 0) return true;
    }
    return false;
  }

  fs::path Dir;
  Shown Mode = Shown::Headless;
  bool ErrOnTerminal = false;
  std::string Screen;
  // For the next run only: descriptors the program starts without, one to
  // take as its standard output, a user to run it as, SIGHUP ignored, and
  // bytes to type into its terminal.
  std::vector<int> Closed;
  int OutputFd = -1;
  uid_t AsUser = 0;
  bool IgnoreHangUp = false;
  // SIGXFSZ left to its default action, as a shell leaves it (else ignored,
  // so that a limit the test sets fails the write).
  bool FileSizeSignal = false;
  // A file (or a pipe) to read the keys from instead of the terminal.
  fs::path Input;
  std::string ToType;
  // Whether the terminal's output is read; a test may stop reading it.
  bool Reading = true;
  pid_t Running = -1;                 // the program, while it runs
  static inline std::string Display;  // the suite's Xvfb, ":N"
};

// Frame N's name, its number Digits wide: a headless run numbers its
// frames as wide as its last one needs, the others four digits and more.
std::string FrameName(int N, int Digits = 4) {
  char Name[32];
  std::snprintf(Name, sizeof Name, "frame-%0*d.png", Digits, N);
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
    const Outcome O =
        Run({"--headless", "--keys", c.Keys, "--frames", "f", "--screenshot", "last.png"});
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
  fs::create_symlink("plain", Dir / "to-plain");
  // A frames folder that another run has written into.
  fs::create_directory(Dir / "used");
  std::ofstream(Dir / "used" / "frame-0003.png") << "old";
  std::string LongPath = "new";
  while (LongPath.size() < 4096) LongPath += "/" + std::string(200, 'p');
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
      {{"--headless", "--screenshot", "pipe", "--frames", "new"},
       "'pipe': it is not a regular file"},
      {{"--headless", "--screenshot", "folder", "--frames", "new"}, "it is a directory"},
      {{"--headless", "--screenshot", "missing/x.png", "--frames", "new"},
       "No such file or directory"},
      {{"--headless", "--screenshot", "dangling.png", "--frames", "new"},
       "symbolic link to nowhere"},
      {{"--headless", "--frames", "plain"}, "frames directory 'plain'"},
      {{"--headless", "--gif-delay", "19"}, "bad --gif-delay '19' (use milliseconds from 20"},
      {{"--headless", "--gif-delay", "10001"}, "bad --gif-delay"},
      {{"--headless", "--gif", "folder", "--frames", "new"}, "'folder': it is a directory"},
      {{"--headless", "--gif", "missing/x.gif", "--frames", "new"}, "No such file or directory"},
      {{"--headless", "--gif", "new", "--frames", "used"},
       "frames directory 'used' already holds 1 frame-*.png file; choose a new or empty folder"},
      {{"--terminal", "--screenshot", "new", "--frames", "used"}, "frames directory 'used'"},
      {{"--headless", "--screenshot", "twice", "--gif", "twice"}, "give each its own"},
      // One file by two names.
      {{"--headless", "--screenshot", "plain", "--gif", "folder/../plain", "--frames", "new"},
       "--screenshot 'plain' and --gif 'folder/../plain' name one file"},
      {{"--headless", "--screenshot", "to-plain", "--gif", "plain", "--frames", "new"},
       "name one file"},
      // A file named as one of a folder's series.
      {{"--headless", "--frames", "new", "--screenshot", "new/frame-0000.png"},
       "--screenshot 'new/frame-0000.png' is a name that --frames 'new' writes (frame-*.png)"},
      {{"--headless", "--buffers", "new/", "--screenshot", "./new/light.png"},
       "a name that --buffers 'new/' writes (light*.png)"},
      {{"--headless", "--buffers", "new", "--screenshot", "new/depth-9.png"}, "(depth-*.png)"},
      {{"--headless", "--buffer-images", "new", "--screenshot", "new/light-image.png"},
       "(light-image*.png)"},
      {{"--headless", "--steps", "new", "--screenshot", "new/step-0003.png"},
       "a name that --steps 'new' writes (step-*.png)"},
      {{"--headless", "--steps", "new", "--screenshot", "new/light-step-0.png"},
       "(light-step-*.png)"},
      // A name of another format is refused, not written as this one.
      {{"--headless", "--screenshot", "view.jpg", "--frames", "new"},
       "--screenshot writes PNG: 'view.jpg' names another format"},
      {{"--headless", "--gif", "run.PNG", "--frames", "new"},
       "--gif writes GIF: 'run.PNG' names another format"},
      {{"--headless", "--screenshot", "-", "--gif", "-", "--frames", "new"},
       "cannot both go to standard output"},
      // Names too long for the file system are refused before the long run
      // they would end, not after it.
      {{"--headless", "--keys", "Left*100000", "--screenshot", std::string(300, 'x') + ".png",
        "--frames", "new"},
       "is 304 bytes long, longer than its folder takes"},
      {{"--headless", "--keys", "Left*100000", "--screenshot", "new/" + std::string(300, 'x')},
       "the name 'xxxx"},
      {{"--headless", "--keys", "Left*100000", "--frames", "new/" + std::string(256, 'd')},
       "into frames directory 'new/ddd"},
      {{"--headless", "--keys", "Left*100000", "--frames", LongPath},
       "longer than the system takes"},
  };
  std::vector<Case> All(std::begin(Cases), std::end(Cases));
  if (Device)
    All.push_back({{"--headless", "--screenshot", "null", "--frames", "new"},
                   "'null': it is not a regular file"});
  for (const Case& c : All) {
    SCOPED_TRACE(c.Args.back());
    const Outcome O = Run(c.Args);
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 2);
    EXPECT_TRUE(OneLine(O.Err)) << O.Err;
    EXPECT_NE(O.Err.find(c.Says), std::string::npos) << O.Err;
    EXPECT_FALSE(fs::exists(Dir / "new"));
  }
  // The folder of another run is as it was.
  EXPECT_EQ(ReadAll(Dir / "used" / "frame-0003.png"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir / "used"), fs::directory_iterator()), 1);
  struct stat st {};
  ASSERT_EQ(stat((Dir / "pipe").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  if (Device) {
    EXPECT_TRUE(fs::is_character_file(Dir / "null"));
  }
}

// Refusals that come from the system, not the command line: a current
// folder that was removed (the system says only "Operation not permitted"
// or "No such file"), and too few descriptors. One line that says so, and
// no folder made for the run stays behind.
TEST_F(ExitTest, ARefusalFromTheSystemSaysWhyAndLeavesNothing) {
  const std::string Program = SHADOWCUBE_PROGRAM;
  for (const char* Args : {"--screenshot s.png", "--gif g.gif", "--frames f"}) {
    SCOPED_TRACE(Args);
    EXPECT_EQ(
        Shell("mkdir gone && cd gone && rmdir ../gone && exec " + Program + " --headless " + Args),
        2);
    const std::string Err = ReadAll(Dir / "err.txt");
    EXPECT_TRUE(OneLine(Err)) << Err;
    EXPECT_NE(Err.find("has been removed"), std::string::npos) << Err;
  }
  // However many descriptors there are, a run refused at the start leaves
  // none of its folders.
  int Refused = 0;
  for (int Limit = 5; Limit <= 12; ++Limit) {
    SCOPED_TRACE("ulimit -n " + std::to_string(Limit));
    // From an empty folder: the views of a run under a higher limit that
    // got through would have the next one refused for them instead.
    for (const char* Made : {"f", "b", "g.gif"}) fs::remove_all(Dir / Made);
    const int Status = Shell("ulimit -n " + std::to_string(Limit) + " && exec " + Program +
                             " --headless --frames f/g --buffers b --gif g.gif");
    if (Status != 2) continue;
    ++Refused;
    const std::string Err = ReadAll(Dir / "err.txt");
    EXPECT_TRUE(OneLine(Err)) << Err;
    EXPECT_FALSE(fs::exists(Dir / "f"));
    EXPECT_FALSE(fs::exists(Dir / "b"));
    EXPECT_FALSE(fs::exists(Dir / "g.gif"));
  }
  EXPECT_GT(Refused, 0) << "no limit low enough to refuse the run";
}

// A small stack (ulimit -s 64) is enough for every view; one smaller than
// the program needs is refused at the start with one line, not a crash.
TEST_F(ExitTest, ASmallStackIsEnoughAndASmallerOneIsRefused) {
  const auto Limited = [&](int Kb) {
    return Shell("ulimit -s " + std::to_string(Kb) + " && exec " + SHADOWCUBE_PROGRAM +
                 " --headless --keys Left*3,Up --frames f --screenshot s.png");
  };
  EXPECT_EQ(Limited(64), 0) << ReadAll(Dir / "err.txt");
  EXPECT_EQ(WholeFrames(Dir / "f").size(), 9u);
  fs::remove_all(Dir / "f");
  EXPECT_EQ(Limited(32), 2);
  EXPECT_EQ(ReadAll(Dir / "err.txt"),
            "shadowcube: the stack limit (ulimit -s) is 32 KB, less than the 48 KB the program "
            "needs\n");
  EXPECT_FALSE(fs::exists(Dir / "f"));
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
  unsigned char Pixels[kScreenPixels], Palette[256][3];
  std::string Error;
  EXPECT_TRUE(ReadFramePng(Dir / "target.png", Pixels, Palette, Error)) << Error;
}

// The file a link leads to is replaced where it is, and keeps its mode and
// its owner; a file that was there without a link keeps them too.
TEST_F(ExitTest, AReplacedFileKeepsItsModeAndOwner) {
  fs::create_directory(Dir / "elsewhere");
  std::ofstream(Dir / "elsewhere" / "target.png") << "old";
  std::ofstream(Dir / "plain.png") << "old";
  const bool Root = geteuid() == 0;
  for (const char* Name : {"elsewhere/target.png", "plain.png"}) {
    ASSERT_EQ(chmod((Dir / Name).c_str(), 0604), 0);
    if (Root) {
      ASSERT_EQ(chown((Dir / Name).c_str(), 1, 1), 0);
    }
  }
  fs::create_symlink("elsewhere/target.png", Dir / "link.png");
  for (const char* Name : {"link.png", "plain.png"}) {
    SCOPED_TRACE(Name);
    const Outcome O = Run({"--headless", "--keys", "Left", "--screenshot", Name});
    EXPECT_EQ(O.Status, 0) << O.Err;
  }
  EXPECT_TRUE(fs::is_symlink(Dir / "link.png"));
  for (const char* Name : {"elsewhere/target.png", "plain.png"}) {
    SCOPED_TRACE(Name);
    struct stat St {};
    ASSERT_EQ(lstat((Dir / Name).c_str(), &St), 0);
    EXPECT_TRUE(S_ISREG(St.st_mode));
    EXPECT_EQ(St.st_mode & 07777, 0604u);
    if (Root) {
      EXPECT_EQ(St.st_uid, 1u);
      EXPECT_EQ(St.st_gid, 1u);
    }
    unsigned char Pixels[kScreenPixels], Palette[256][3];
    std::string Error;
    EXPECT_TRUE(ReadFramePng(Dir / Name, Pixels, Palette, Error)) << Error;
  }
  EXPECT_TRUE(WholeFrames(Dir / "elsewhere").size() == 1u);
}

// The cases about permissions, as a user would meet them: the program runs
// as nobody (the tests run as root in CI), among files of other users.
class UnprivilegedExitTest : public ExitTest {
 protected:
  static constexpr uid_t kNobody = 65534;
  static constexpr uid_t kSomeoneElse = 1;  // owns a link in the sticky folder
  void SetUp() override {
    if (geteuid() != 0)
      GTEST_SKIP() << "needs root, to make files of other users and drop to nobody";
    if (!NobodyCanRun()) GTEST_SKIP() << "nobody cannot run " << SHADOWCUBE_PROGRAM << " here";
    ExitTest::SetUp();
    AsUser = kNobody;
    // Dir is root's and may be entered; Work is nobody's, its current folder.
    ASSERT_EQ(chmod(Dir.c_str(), 0755), 0);
    Mine(Dir / "w", true);
    Work = Dir / "w";
  }
  static bool NobodyCanRun() {
    const pid_t Child = fork();
    if (Child == 0)
      _exit(setgroups(0, nullptr) == 0 && setgid(kNobody) == 0 && setuid(kNobody) == 0 &&
                    access(SHADOWCUBE_PROGRAM, X_OK) == 0
                ? 0
                : 1);
    int Raw = 0;
    return Child > 0 && waitpid(Child, &Raw, 0) == Child && WIFEXITED(Raw) && WEXITSTATUS(Raw) == 0;
  }
  // A folder or a file with Text, owned by nobody.
  static void Mine(const fs::path& P, bool Folder = false, const char* Text = "old") {
    if (Folder)
      fs::create_directory(P);
    else
      std::ofstream(P) << Text;
    ASSERT_EQ(lchown(P.c_str(), kNobody, kNobody), 0);
  }
  Outcome RunIn(const std::vector<std::string>& Args, std::function<int()> WhileRunning = {}) {
    // Run's child goes into Dir: give it the folder of nobody's instead.
    const fs::path Saved = Dir;
    Dir = Work;
    const Outcome O = Run(Args, std::move(WhileRunning));
    Dir = Saved;
    return O;
  }
  static std::string ModeAndText(const fs::path& P) {
    struct stat St {};
    if (lstat(P.c_str(), &St) != 0) return "missing";
    return std::to_string(St.st_mode & 07777) + " " + std::to_string(St.st_uid) + " " + ReadAll(P);
  }
  fs::path Work;
};

TEST_F(UnprivilegedExitTest, AFileTheUserMayNotWriteIsRefusedAtStartAndLeftAlone) {
  // Another user's private file, and a link to it; a file of nobody's own
  // that is read-only; a folder nobody may not write.
  std::ofstream(Dir / "secret") << "secret";
  ASSERT_EQ(chmod((Dir / "secret").c_str(), 0600), 0);
  Mine(Work / "ro.png");
  ASSERT_EQ(chmod((Work / "ro.png").c_str(), 0444), 0);
  fs::create_symlink(Dir / "secret", Work / "link.png");
  ASSERT_EQ(lchown((Work / "link.png").c_str(), kNobody, kNobody), 0);
  fs::create_directory(Dir / "closed");
  const std::string Secret = ModeAndText(Dir / "secret"), ReadOnly = ModeAndText(Work / "ro.png");
  struct Case {
    std::string Name;
    const char* Says;
  } const Cases[] = {
      {"ro.png", "cannot write 'ro.png': Permission denied"},
      {"link.png", "cannot write 'link.png': Permission denied"},
      {(Dir / "closed" / "x.png").string(), "Permission denied"},
  };
  for (const Case& c : Cases) {
    SCOPED_TRACE(c.Name);
    const Outcome O = RunIn({"--headless", "--keys", "Left*100000", "--screenshot", c.Name});
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 2);
    EXPECT_TRUE(OneLine(O.Err)) << O.Err;
    EXPECT_NE(O.Err.find(c.Says), std::string::npos) << O.Err;
  }
  EXPECT_EQ(ModeAndText(Dir / "secret"), Secret);
  EXPECT_EQ(ModeAndText(Work / "ro.png"), ReadOnly);
  EXPECT_TRUE(fs::is_empty(Dir / "closed"));
}

// A frame takes its own name: a link there is replaced, never followed.
TEST_F(UnprivilegedExitTest, FramesAreWrittenOntoTheirOwnNamesNeverThroughLinks) {
  // A folder holding frames is refused at start, so the links are planted
  // in the middle of the run, at names still to come.
  std::ofstream(Dir / "secret") << "secret";
  ASSERT_EQ(chmod((Dir / "secret").c_str(), 0600), 0);
  const std::string Secret = ModeAndText(Dir / "secret");
  bool Planted = false;
  const Outcome O = RunIn({"--headless", "--keys", "Left*1000", "--frames", "shared"}, [&] {
    if (!Planted && fs::exists(Work / "shared" / FrameName(3))) {
      for (int N = 1500; N < 1510; ++N)
        fs::create_symlink(Dir / "secret", Work / "shared" / FrameName(N));
      Planted = true;
    }
    return 0;
  });
  ASSERT_TRUE(Planted);
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_EQ(ModeAndText(Dir / "secret"), Secret);
  for (int N = 1500; N < 1510; ++N) EXPECT_FALSE(fs::is_symlink(Work / "shared" / FrameName(N)));
  EXPECT_EQ(WholeFrames(Work / "shared").size(), 2001u);
}

// In a sticky world-writable folder such as /tmp: a link of another user
// is followed only where the kernel follows it for a plain open, and a file
// of another user, which only its owner may replace there, is refused at
// start even when anyone may write it.
TEST_F(UnprivilegedExitTest, InAStickyFolderOnlyWhatAPlainOpenWouldWriteIsReplaced) {
  const fs::path Sticky = Dir / "sticky";
  fs::create_directory(Sticky);
  ASSERT_EQ(chmod(Sticky.c_str(), 01777), 0);
  std::ofstream(Sticky / "theirs.png") << "theirs";
  ASSERT_EQ(chown((Sticky / "theirs.png").c_str(), kSomeoneElse, kSomeoneElse), 0);
  ASSERT_EQ(chmod((Sticky / "theirs.png").c_str(), 0666), 0);
  const Outcome O = RunIn({"--headless", "--screenshot", (Sticky / "theirs.png").string()});
  EXPECT_EQ(O.Status, 2);
  EXPECT_NE(O.Err.find("belongs to another user in a sticky folder"), std::string::npos) << O.Err;
  EXPECT_EQ(ReadAll(Sticky / "theirs.png"), "theirs");

  // A link of someone else's to a file nobody may write.
  Mine(Work / "yours.png");
  fs::create_symlink(Work / "yours.png", Sticky / "planted.png");
  ASSERT_EQ(lchown((Sticky / "planted.png").c_str(), kSomeoneElse, kSomeoneElse), 0);
  const bool Protected = ReadAll("/proc/sys/fs/protected_symlinks").starts_with("1");
  const Outcome L = RunIn({"--headless", "--screenshot", (Sticky / "planted.png").string()});
  if (Protected) {
    EXPECT_EQ(L.Status, 2);
    EXPECT_NE(L.Err.find("Permission denied"), std::string::npos) << L.Err;
    EXPECT_EQ(ReadAll(Work / "yours.png"), "old");
  } else {
    // This kernel follows such links for any open (fs.protected_symlinks
    // is 0), and so does the program: the file nobody may write is written.
    std::cout << "[ NOTE     ] fs.protected_symlinks is 0 here: the refusal of a planted link "
                 "is not tried\n";
    EXPECT_EQ(L.Status, 0) << L.Err;
    EXPECT_TRUE(fs::is_symlink(Sticky / "planted.png"));
    EXPECT_EQ(WholeFrames(Work).size(), 1u);
  }
}

// A file made at a target while the run goes on (another run with the
// same --gif, another program) is replaced as a file there at the start
// is: the last writer wins, keeping its mode, and nothing written is lost.
TEST_F(ExitTest, ATargetMadeDuringTheRunIsReplacedAsAnExistingFileIs) {
  bool Made = false;
  const Outcome O = Run({"--headless", "--keys", "Left*300", "--frames", "f", "--gif", "c.gif",
                         "--screenshot", "s.png"},
                        [&] {
                          if (!Made && fs::exists(Dir / "f" / FrameName(20))) {
                            for (const char* Name : {"c.gif", "s.png"}) {
                              std::ofstream(Dir / Name) << "another's";
                              fs::permissions(Dir / Name, fs::perms(0640));
                            }
                            Made = true;
                          }
                          return 0;
                        });
  ASSERT_TRUE(Made) << "the run ended before the files could be made";
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_EQ(O.Err, "");
  const auto Frames = WholeFrames(Dir / "f");
  ASSERT_EQ(Frames.size(), 601u);
  EXPECT_EQ(GifDiffers(Dir / "c.gif", Dir / "f"), "");
  EXPECT_TRUE(ReadAll(Dir / "s.png") == ReadAll(Dir / "f" / Frames.back()));
  for (const char* Name : {"c.gif", "s.png"})
    EXPECT_EQ(fs::status(Dir / Name).permissions(), fs::perms(0640)) << Name;
}

// Killed outright in the middle of writing frames and a GIF, again and
// again: no temporary is left, and every frame there is whole. A temporary of a
// process that is gone (from the short step between link and rename, or a
// file system without unnamed files) is removed at the next start there;
// those of a live process are left alone.
TEST_F(ExitTest, KillNineLeavesNoTemporaryBehind) {
  std::mt19937 Random(9);
  for (int Attempt = 0; Attempt < 20; ++Attempt) {
    SCOPED_TRACE("attempt " + std::to_string(Attempt));
    const std::string Folder = std::string("f").append(std::to_string(Attempt));
    const int After = 1 + static_cast<int>(Random() % 30);
    const Outcome O = Run(
        {"--headless", "--keys", "Left*2000", "--frames", Folder, "--gif", Folder + ".gif"}, [&] {
          if (!fs::exists(Dir / Folder / FrameName(After))) return 0;
          return WritingInto(Dir / Folder) || fs::exists(Dir / Folder / FrameName(After + 60))
                     ? SIGKILL
                     : 0;
        });
    EXPECT_FALSE(O.Exited);
    EXPECT_EQ(O.Status, SIGKILL);
    EXPECT_GT(WholeFrames(Dir / Folder).size(), static_cast<std::size_t>(After));
    // The GIF, not finished, is not there either.
    for (const auto& E : fs::directory_iterator(Dir))
      EXPECT_TRUE(fs::is_directory(E.path())) << "left behind: " << E.path();
  }
}

TEST_F(ExitTest, TheNextStartRemovesTemporariesOfDeadProcesses) {
  const pid_t Dead = fork();
  if (Dead == 0) _exit(0);
  ASSERT_GT(Dead, 0);
  ASSERT_EQ(waitpid(Dead, nullptr, 0), Dead);
  const std::string Gone = ".shadowcube-" + std::to_string(Dead);
  const std::string Live = ".shadowcube-" + std::to_string(getpid()) + "-0.tmp";
  // Only the program's own kind of name, with its suffix, and only the
  // user's own: a file of another user that looks the same is not ours.
  const std::string Others = Gone + "-5.tmp";
  const bool Root = geteuid() == 0;
  for (const char* Folder : {"f", "s"}) {
    fs::create_directory(Dir / Folder);
    for (const std::string& Name :
         {Gone + "-3.tmp", Gone + "-4", Live, std::string(".shadowcube-notes"), Others})
      std::ofstream(Dir / Folder / Name) << "";
    if (Root) {
      ASSERT_EQ(chown((Dir / Folder / Others).c_str(), 65534, 65534), 0);
    }
  }
  const Outcome O = Run({"--headless", "--frames", "f", "--screenshot", "s/last.png"});
  EXPECT_EQ(O.Status, 0) << O.Err;
  for (const char* Folder : {"f", "s"}) {
    SCOPED_TRACE(Folder);
    EXPECT_FALSE(fs::exists(Dir / Folder / (Gone + "-3.tmp")));
    EXPECT_TRUE(fs::exists(Dir / Folder / (Gone + "-4")));
    EXPECT_TRUE(fs::exists(Dir / Folder / Live));
    EXPECT_TRUE(fs::exists(Dir / Folder / ".shadowcube-notes"));
    EXPECT_EQ(fs::exists(Dir / Folder / Others), Root);
  }
}

// Started with standard input, output or error closed: the program opens
// /dev/null there first, so that nothing of its own takes their numbers;
// a closed standard input is the end of the keys, a closed standard output
// one that cannot be written to.
TEST_F(ExitTest, ClosedStandardDescriptorsReadAsDevNull) {
  Closed = {0, 1, 2};
  const Outcome All =
      Run({"--headless", "--keys", "Left", "--frames", "f", "--screenshot", "last.png"});
  EXPECT_EQ(All.Status, 0);
  EXPECT_EQ(WholeFrames(Dir / "f").size(), 3u);
  EXPECT_EQ(ReadAll(Dir / "last.png"), ReadAll(Dir / "f" / FrameName(2)));

  Closed = {1};
  const Outcome Help = Run({"--help"});
  EXPECT_EQ(Help.Status, 1);
  EXPECT_EQ(Help.Err, "shadowcube: cannot write to standard output: Bad file descriptor\n");

  Closed = {2};
  const Outcome Bad = Run({"--bogus"});
  EXPECT_TRUE(Bad.Exited);
  EXPECT_EQ(Bad.Status, 2);
  EXPECT_EQ(Bad.Err, "");

  // In a terminal with no keyboard: the picture, then the end, as after
  // the last key, with the terminal given back.
  Mode = Shown::Terminal;
  Closed = {0};
  const Outcome Terminal = Run({"--terminal", "--screenshot", "t.png"});
  EXPECT_TRUE(Terminal.Exited);
  EXPECT_EQ(Terminal.Status, 0);
  EXPECT_EQ(Terminal.Err, "");
  EXPECT_TRUE(Terminal.TerminalGivenBack);
  EXPECT_TRUE(fs::exists(Dir / "t.png"));
}

// A reader that has gone away: the write fails with EPIPE, which is
// reported, instead of SIGPIPE ending the program.
TEST_F(ExitTest, AClosedPipeOnStandardOutputIsReportedNotFatal) {
  for (const char* Flag : {"--help", "--version"}) {
    SCOPED_TRACE(Flag);
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    close(Pipe[0]);
    OutputFd = Pipe[1];
    const Outcome O = Run({Flag});
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 1);
    EXPECT_EQ(O.Err, "shadowcube: cannot write to standard output: Broken pipe\n");
  }
}

// A full disk for real: a small tmpfs in a mount namespace of its own, which
// vanishes with it. Needs the right to make one (root, or user namespaces);
// skipped where that is not given. The views, and the larger buffers' files,
// get one line with the system's reason, and no second one from a library.
TEST_F(ExitTest, AFullDiskGetsOneLineAndStatusOne) {
  for (const char* Series : {"frames", "buffers"}) {
    SCOPED_TRACE(Series);
    const std::string Files = Series == std::string("frames") ? "frame-*" : "depth-*";
    fs::remove(Dir / "err.txt");
    std::ofstream(Dir / "inside.sh")
        << "rm -rf disk out; mkdir disk out && mount -t tmpfs -o size=64k tmpfs disk || exit 99\n"
        << SHADOWCUBE_PROGRAM << " --headless --keys 'Left*20' --" << Series << " disk 2>err.txt\n"
        << "status=$?; ls -a disk >list.txt; cp disk/" << Files
        << " out/ 2>/dev/null; exit $status\n";
    // As root a mount namespace is enough; elsewhere a user namespace may do.
    const std::string Command =
        "cd '" + Dir.string() +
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
    if (Files == "frame-*") {
      const auto Written = WholeFrames(Dir / "out");
      EXPECT_GT(Written.size(), 0u);
      for (std::size_t i = 0; i < Written.size(); ++i)
        EXPECT_EQ(Written[i], FrameName(static_cast<int>(i)));
    }
  }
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
      // Left*5000 is 10001 views, numbered 00000 to 10000.
      if (!fs::exists(Dir / "f" / FrameName(3, 5))) return 0;
      // Mid-write if it can be caught there within a few dozen views.
      if (!WritingInto(Dir / "f") && !fs::exists(Dir / "f" / FrameName(60, 5))) return 0;
      if (Remove) {
        // The program may add or rename a file in it while it goes: again
        // until it is gone.
        std::error_code Failed;
        for (int Try = 0; Try < 100 && fs::exists(Dir / "f"); ++Try)
          fs::remove_all(Dir / "f", Failed);
      } else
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

// A GIF that outgrows the file size limit: the run ends with one line and
// status 1, and neither the GIF nor its temporary file is left.
TEST_F(ExitTest, AGifThatCannotBeWrittenWholeIsNotLeftBehind) {
  const Outcome O = Run({"--headless", "--keys", "Left*20", "--gif", "run.gif"}, {}, 50000);
  EXPECT_TRUE(O.Exited);
  EXPECT_EQ(O.Status, 1);
  EXPECT_EQ(O.Err, "shadowcube: cannot write 'run.gif': File too large\n");
  EXPECT_EQ(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()), 0);
}

// "-" is standard output: the file goes there whole, the same bytes as
// into a file of its own; a terminal is refused before anything is drawn.
TEST_F(ExitTest, DashWritesTheFileToStandardOutputButNeverToATerminal) {
  for (const auto& [Option, Name] : {std::pair{"--screenshot", "view.png"}, {"--gif", "run.gif"}}) {
    SCOPED_TRACE(Option);
    const fs::path Piped = Dir / (std::string("piped-") + Name);
    std::ofstream(Piped).close();
    const Outcome ToFile = Run({"--headless", "--keys", "Left*2,Plus", Option, Name});
    const Outcome ToOutput =
        Run({"--headless", "--keys", "Left*2,Plus", Option, "-"}, {}, RLIM_INFINITY, Piped.c_str());
    EXPECT_EQ(ToFile.Status, 0);
    EXPECT_EQ(ToOutput.Status, 0);
    EXPECT_EQ(ToOutput.Err, "");
    EXPECT_FALSE(ReadAll(Dir / Name).empty());
    EXPECT_EQ(ReadAll(Piped), ReadAll(Dir / Name));
    EXPECT_FALSE(fs::exists(Dir / "-"));
  }
  Mode = Shown::Terminal;
  const Outcome O = Run({"--headless", "--screenshot", "-"});
  EXPECT_EQ(O.Status, 2);
  EXPECT_TRUE(OneLine(O.Err)) << O.Err;
  EXPECT_NE(O.Err.find("--screenshot -: standard output is a terminal"), std::string::npos)
      << O.Err;
}

// A file copied to standard output into a pipe that nobody reads: the
// program waits for the reader, but a signal ends it within two seconds,
// as every other write to a standard stream gives way.
TEST_F(ExitTest, ASignalEndsACopyToStandardOutputThatNobodyReads) {
  int Pipe[2];
  ASSERT_EQ(pipe(Pipe), 0);
  const int Capacity = fcntl(Pipe[0], F_GETPIPE_SZ);
  ASSERT_GT(Capacity, 0);
  OutputFd = Pipe[1];
  bool Full = false;
  std::chrono::steady_clock::time_point At;
  // 300 views make a GIF of over a megabyte: far more than the pipe holds.
  const Outcome O = Run({"--headless", "--keys", "Left*300", "--gif", "-"}, [&] {
    if (!Full) {
      int Held = 0;
      if (ioctl(Pipe[0], FIONREAD, &Held) != 0 || Held < Capacity) return 0;
      Full = true;
      At = std::chrono::steady_clock::now();
    }
    return std::chrono::steady_clock::now() - At > std::chrono::milliseconds(300) ? SIGINT : 0;
  });
  close(Pipe[0]);
  ASSERT_TRUE(Full) << "the pipe never filled";
  EXPECT_FALSE(O.Exited);
  EXPECT_EQ(O.Status, SIGINT);
  EXPECT_LT(O.SecondsAfterSignal, 2.0);
  std::cout << "[ MEASURED ] ended " << O.SecondsAfterSignal << " s after SIGINT\n";
  EXPECT_TRUE(OneLine(O.Err)) << O.Err;
  EXPECT_NE(O.Err.find("cannot write to standard output"), std::string::npos) << O.Err;
}

// Headless with no file to write does nothing a person sees: on a terminal
// it says so.
TEST_F(ExitTest, HeadlessWithNothingToWriteSaysSoOnATerminal) {
  const Outcome Quiet = Run({"--headless", "--keys", "Left"});
  EXPECT_EQ(Quiet.Status, 0);
  EXPECT_EQ(Quiet.Err, "");
  Mode = Shown::Terminal;
  ErrOnTerminal = true;
  const Outcome Told = Run({"--headless", "--keys", "Left"});
  EXPECT_EQ(Told.Status, 0);
  EXPECT_NE(Screen.find("shadowcube: headless with nothing to write: add --screenshot FILE"),
            std::string::npos)
      << Screen;
  // A picture, or the last view's history on standard output, is output.
  for (const std::vector<std::string>& Args :
       {std::vector<std::string>{"--headless", "--screenshot", "view.png"},
        {"--headless", "--inspect", "160,100"}}) {
    const Outcome Writes = Run(Args);
    EXPECT_EQ(Writes.Status, 0) << Args[1];
    EXPECT_EQ(Screen.find("nothing to write"), std::string::npos) << Args[1] << ": " << Screen;
  }
}

// --distinct keeps the first view of each run of identical views: an arrow
// key's two codes give one frame, one set of buffers and one GIF frame of
// one view's delay, numbered in turn.
TEST_F(ExitTest, DistinctKeepsOneViewOfEachRun) {
  const Outcome All = Run({"--headless", "--keys", "Right*3,Plus", "--frames", "all"});
  const Outcome One = Run({"--headless", "--keys", "Right*3,Plus", "--distinct", "--frames", "one",
                           "--buffers", "buffers", "--gif", "one.gif"});
  EXPECT_EQ(All.Status, 0);
  EXPECT_EQ(One.Status, 0);
  const auto Every = WholeFrames(Dir / "all"), Kept = WholeFrames(Dir / "one");
  ASSERT_EQ(Every.size(), 8u);  // the start, two for each arrow, one for Plus
  ASSERT_EQ(Kept.size(), 5u);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(Kept[static_cast<std::size_t>(n)], FrameName(n));
    // Views 0, 2, 4, 6 and 7: the first of each run (the 0 of an arrow
    // key draws the view again, its scan code moves the viewer).
    EXPECT_EQ(ReadAll(Dir / "one" / FrameName(n)),
              ReadAll(Dir / "all" / FrameName(n < 4 ? 2 * n : 7)))
        << n;
  }
  EXPECT_TRUE(fs::exists(Dir / "buffers" / "depth-0004.png"));
  EXPECT_FALSE(fs::exists(Dir / "buffers" / "depth-0005.png"));
  EXPECT_EQ(GifDiffers(Dir / "one.gif", Dir / "one"), "");
}

// A long headless run that writes views reports on a terminal how far it
// is, on one line redrawn in place that is taken away at the end (here the
// end a Ctrl-C brings); on a file it says nothing.
TEST_F(ExitTest, ALongRunShowsItsProgressOnATerminalOnly) {
  const std::vector<std::string> Args = {"--headless", "--keys", "Left*100000", "--gif", "run.gif"};
  // Stopped once it has reported twice: two lines after a second.
  const auto Reports = [&] {
    std::size_t Count = 0;
    for (std::size_t At = 0; (At = Screen.find("\r\x1b[Kshadowcube: ", At)) != std::string::npos;
         ++At)
      ++Count;
    return Count;
  };
  Mode = Shown::Terminal;
  ErrOnTerminal = true;
  const auto Started = std::chrono::steady_clock::now();
  const Outcome O = Run(Args, [&] { return Reports() >= 2 ? SIGINT : 0; });
  EXPECT_EQ(O.Status, SIGINT);
  EXPECT_GE(std::chrono::steady_clock::now() - Started, std::chrono::seconds(1));
  // Each report, after the sequence that clears the line: views done of
  // 200001 (Left is two codes, then Esc), the rate and the time left; the
  // line cleared last.
  constexpr std::string_view kClear = "\r\x1b[K";
  ASSERT_GE(Screen.size(), kClear.size());
  EXPECT_EQ(Screen.substr(Screen.size() - kClear.size()), kClear) << Screen;
  EXPECT_EQ(Screen.substr(0, kClear.size()), kClear) << Screen;
  std::vector<unsigned long> Done;
  for (std::size_t At = 0; At < Screen.size();) {
    const std::size_t Next = std::min(Screen.find(kClear, At + 1), Screen.size());
    const std::string Report = Screen.substr(At + kClear.size(), Next - At - kClear.size());
    At = Next;
    if (Report.empty()) continue;
    unsigned long Views = 0, Rate = 0;
    unsigned Minutes = 0, Seconds = 0;
    int End = -1;
    std::sscanf(Report.c_str(), "shadowcube: %lu of 200001 views, %lu a second, %u:%2u left%n",
                &Views, &Rate, &Minutes, &Seconds, &End);
    EXPECT_EQ(End, static_cast<int>(Report.size())) << "not a report: " << Report;
    EXPECT_LT(Seconds, 60u) << Report;
    Done.push_back(Views);
  }
  ASSERT_GE(Done.size(), 2u) << Screen;
  EXPECT_LT(Done.front(), Done.back());
  EXPECT_LT(Done.back(), 200001u);
  // The views so far are in the GIF.
  DecodedGif G;
  std::string Error;
  EXPECT_TRUE(ReadGif(Dir / "run.gif", G, Error)) << Error;
  EXPECT_GT(G.Images.size(), 0u);

  Mode = Shown::Headless;
  ErrOnTerminal = false;
  const auto Again = std::chrono::steady_clock::now();
  const Outcome Quiet = Run(Args, [&] {
    return std::chrono::steady_clock::now() - Again > std::chrono::milliseconds(1500) ? SIGINT : 0;
  });
  EXPECT_EQ(Quiet.Status, SIGINT);
  EXPECT_EQ(Quiet.Err, "");
}

// The ways out that every back end must take in order.
class ExitByBackEnd : public ExitTest, public ::testing::WithParamInterface<Shown> {
 protected:
  static void SetUpTestSuite() {
#ifdef SHADOWCUBE_TEST_WINDOW
    // An X server of our own for the window cases, when Xvfb is installed.
    int Ready[2];
    if (access("/usr/bin/Xvfb", X_OK) != 0 || pipe(Ready) != 0) return;
    // -noreset: SDL opens and closes one connection to probe the display
    // before it opens its own, and a server that resets when its last
    // client leaves may refuse the second one.
    Server = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/Xvfb", "-displayfd", std::to_string(Ready[1]), "-screen",
                                 "0", "1024x768x24", "-nolisten", "tcp", "-noreset"},
        [&] {
          const int Null = open("/dev/null", O_RDWR);
          dup2(Null, 1);
          dup2(Null, 2);
          close(Ready[0]);
        });
    close(Ready[1]);
    // The display number, one line, written once the server takes clients.
    // Xvfb may write it in more than one piece, and a write into a closed
    // pipe kills it, so the whole line is read and the pipe stays open as
    // long as the server runs. A cold start on a busy machine can take
    // many seconds.
    std::string Number;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Number.find('\n') == std::string::npos) {
      const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
          Deadline - std::chrono::steady_clock::now());
      pollfd In{Ready[0], POLLIN, 0};
      char c;
      if (Left.count() <= 0 || poll(&In, 1, static_cast<int>(Left.count())) != 1 ||
          read(Ready[0], &c, 1) != 1)
        break;
      Number += c;
    }
    ServerPipe = Ready[0];
    if (Number.find('\n') != std::string::npos)
      Display = std::string(":") + std::to_string(std::atoi(Number.c_str()));
    else
      ServerFailure = "Xvfb reported no display number within 60 s";
#endif
  }
  static void TearDownTestSuite() {
    if (Server) {
      Server->Kill(SIGTERM);
      Server->Wait();
    }
    Server.reset();
    if (ServerPipe >= 0) close(ServerPipe);
    ServerPipe = -1;
    Display.clear();
    ServerFailure.clear();
  }
  void SetUp() override {
    Mode = GetParam();
    if (Mode == Shown::Window && !ServerFailure.empty()) FAIL() << ServerFailure;
    if (Mode == Shown::Window && Display.empty()) GTEST_SKIP() << "no window back end or no Xvfb";
    ExitTest::SetUp();
  }
  // Args after the option that picks this back end.
  std::vector<std::string> With(std::vector<std::string> Args) const {
    static const char* const kFlags[] = {"--headless", "--terminal", "--window"};
    Args.insert(Args.begin(), kFlags[static_cast<int>(Mode)]);
    if (Mode == Shown::Window) Args.insert(Args.begin() + 1, {"--scale", "1"});
    return Args;
  }
  static inline std::unique_ptr<ChildProcess> Server;
  static inline int ServerPipe = -1;
  static inline std::string ServerFailure;  // Xvfb is there but did not come up
};

TEST_P(ExitByBackEnd, EscEndsItWithStatusZero) {
  const Outcome O = Run(With({"--keys", "Left,Plus,Esc,Right", "--frames", "f", "--screenshot",
                              "last.png", "--gif", "run.gif"}));
  EXPECT_TRUE(O.Exited);
  EXPECT_EQ(O.Status, 0);
  EXPECT_EQ(O.Err, "");
  EXPECT_TRUE(O.TerminalGivenBack);
  const auto Frames = WholeFrames(Dir / "f");
  ASSERT_EQ(Frames.size(), 4u);
  EXPECT_EQ(ReadAll(Dir / "last.png"), ReadAll(Dir / "f" / Frames.back()));
  EXPECT_EQ(GifDiffers(Dir / "run.gif", Dir / "f"), "");
}

// The first views are written, then one is refused: the size limit sits just
// above the largest of the views before the first that outgrows them all.
TEST_P(ExitByBackEnd, AWriteErrorInMidRunGetsOneLineAndStatusOne) {
  const std::vector<std::string> Args = With({"--keys", "Plus*12", "--frames"});
  // The same views headless, without a limit, as the reference.
  Mode = Shown::Headless;
  ASSERT_EQ(Run(With({"--keys", "Plus*12", "--frames", "all"})).Status, 0);
  Mode = GetParam();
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
  EXPECT_TRUE(O.TerminalGivenBack);
  EXPECT_TRUE(OneLine(O.Err)) << O.Err;
  EXPECT_EQ(O.Err, "shadowcube: cannot write 'some/" + FrameName(static_cast<int>(Refused)) +
                       "': File too large\n");
  const auto Some = WholeFrames(Dir / "some");
  ASSERT_EQ(Some.size(), Refused);
  for (std::size_t i = 0; i < Refused; ++i)
    EXPECT_EQ(ReadAll(Dir / "some" / Some[i]), ReadAll(Dir / "all" / All[i])) << Some[i];
}

// Ctrl-C, SIGTERM and SIGHUP, at some moment of a run or while a view is
// being written: they read as Esc, ahead of the keys still to come: the
// view is finished, the view then on screen is the screenshot, nothing
// more is written, the terminal is given back, and the process ends by
// that signal.
TEST_P(ExitByBackEnd, SignalsEndItOrderlyAndByThatSignal) {
  std::mt19937 Random(7);
  for (const int Signal : {SIGINT, SIGTERM, SIGHUP}) {
    // At a few moments in the run, and twice while a view is being written.
    for (int Attempt = 0; Attempt < 4; ++Attempt) {
      const bool MidWrite = Attempt >= 2;
      SCOPED_TRACE(std::string(strsignal(Signal)) + " attempt " + std::to_string(Attempt));
      fs::remove_all(Dir / "f");
      const int After = 2 + static_cast<int>(Random() % 20);
      const int Digits = Mode == Shown::Headless ? 5 : 4;  // 10001 views
      const Outcome O = Run(With({"--keys", "Left*5000", "--frames", "f", "--screenshot",
                                  "last.png", "--gif", "run.gif"}),
                            [&] {
                              if (!fs::exists(Dir / "f" / FrameName(After, Digits))) return 0;
                              const bool Now =
                                  !MidWrite || WritingInto(Dir / "f") ||
                                  fs::exists(Dir / "f" / FrameName(After + 60, Digits));
                              return Now ? Signal : 0;
                            });
      EXPECT_FALSE(O.Exited);
      EXPECT_EQ(O.Status, Signal);
      EXPECT_EQ(O.Err, "");
      EXPECT_TRUE(O.TerminalGivenBack);
      const auto Frames = WholeFrames(Dir / "f");
      EXPECT_GT(Frames.size(), static_cast<std::size_t>(After));
      EXPECT_LT(Frames.size(), 5001u);
      // The signal read as Esc: the view then on screen is the screenshot;
      // the GIF holds the views that were shown.
      ASSERT_TRUE(fs::exists(Dir / "last.png"));
      EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
      EXPECT_EQ(GifDiffers(Dir / "run.gif", Dir / "f"), "");
    }
  }
}

// Every other signal whose default ends the process gives the terminal
// back too. Those that say nothing about the process end it as SIGTERM
// does, in order (the view on screen the screenshot); those that leave a
// core end it at once; either way by that signal.
TEST_F(ExitTest, EveryFatalSignalGivesTheTerminalBack) {
  Mode = Shown::Terminal;
  const rlimit NoCore{0, 0};  // the child inherits it: no core files
  ASSERT_EQ(setrlimit(RLIMIT_CORE, &NoCore), 0);
  const struct {
    int Signal;
    bool Orderly;
  } Cases[] = {{SIGUSR1, true},   {SIGUSR2, true},  {SIGALRM, true},  {SIGVTALRM, true},
               {SIGPROF, true},   {SIGXCPU, true},  {SIGPWR, true},   {SIGIO, true},
               {SIGSTKFLT, true}, {SIGRTMIN, true}, {SIGRTMAX, true}, {SIGQUIT, false},
               {SIGTRAP, false},  {SIGSYS, false},  {SIGABRT, false}};
  for (const auto& C : Cases) {
    SCOPED_TRACE(strsignal(C.Signal));
    fs::remove_all(Dir / "f");
    fs::remove(Dir / "last.png");
    const Outcome O =
        Run({"--terminal", "--keys", "Left*5000", "--frames", "f", "--screenshot", "last.png"},
            [&] { return fs::exists(Dir / "f" / FrameName(5)) ? C.Signal : 0; });
    EXPECT_FALSE(O.Exited);
    EXPECT_EQ(O.Status, C.Signal);
    EXPECT_TRUE(O.TerminalGivenBack);
    const auto Frames = WholeFrames(Dir / "f");
    EXPECT_LT(Frames.size(), 5000u);
    ASSERT_FALSE(Frames.empty());
    EXPECT_EQ(fs::exists(Dir / "last.png"), C.Orderly);
    if (C.Orderly) {
      EXPECT_EQ(O.Err, "");
      EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
    }
  }
}

// A file past the size limit (ulimit -f), with SIGXFSZ as a shell leaves
// it: the write fails and says so, status 1, rather than the signal ending
// the program with the terminal raw. The GIF is given up whole.
TEST_F(ExitTest, TheFileSizeLimitIsAWriteErrorNotASignal) {
  for (const Shown Where : {Shown::Headless, Shown::Terminal}) {
    SCOPED_TRACE(Where == Shown::Terminal ? "terminal" : "headless");
    Mode = Where;
    FileSizeSignal = true;
    const Outcome O = Run({Where == Shown::Terminal ? "--terminal" : "--headless", "--keys",
                           "Left*20", "--gif", "g.gif"},
                          {}, 4096);
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 1);
    EXPECT_EQ(O.Err, "shadowcube: cannot write 'g.gif': File too large\n");
    EXPECT_TRUE(O.TerminalGivenBack);
    EXPECT_FALSE(fs::exists(Dir / "g.gif"));
  }
}

// Keys from a pipe into the terminal back end are all read, however fast
// they come: the keyboard buffer's 15 keys are for the keyboard.
TEST_F(ExitTest, KeysFromAPipeAreNeverDropped) {
  Mode = Shown::Terminal;
  ASSERT_EQ(mkfifo((Dir / "keys").c_str(), 0600), 0);
  std::string Lefts;
  for (int i = 0; i < 100; ++i) Lefts += "\x1b[D";
  // The whole of it is in the pipe before the program reads the first key.
  std::thread Writer([&] { std::ofstream(Dir / "keys") << Lefts << "+"; });
  Input = Dir / "keys";
  const Outcome O = Run({"--terminal", "--frames", "f", "--screenshot", "last.png"});
  Writer.join();
  EXPECT_TRUE(O.Exited);
  EXPECT_EQ(O.Status, 0) << O.Err;
  EXPECT_TRUE(O.TerminalGivenBack);
  // Two codes a Left, one for the +, and the view that reads the end.
  EXPECT_EQ(WholeFrames(Dir / "f").size(), 202u);
  Mode = Shown::Headless;
  ASSERT_EQ(Run({"--headless", "--keys", "Left*100,Plus", "--screenshot", "want.png"}).Status, 0);
  EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "want.png"));
}

// Ctrl-C typed into the terminal is SIGINT, as outside raw mode: the view
// on screen becomes the screenshot, the terminal is given back and the
// program ends by SIGINT (130 to a shell), at once, even behind a long
// paste that the keyboard buffer's 15 keys cut short.
TEST_F(ExitTest, CtrlCInTheTerminalEndsItAsSigintAheadOfTypedKeys) {
  Mode = Shown::Terminal;
  for (const std::size_t Pasted : {std::size_t{0}, std::size_t{20000}}) {
    SCOPED_TRACE(std::to_string(Pasted) + " keys pasted ahead");
    fs::remove_all(Dir / "f");
    bool Typed = false;
    // The first view is written when the first key is read: type once the
    // program has had the time to show it.
    const auto Start = std::chrono::steady_clock::now();
    const Outcome O = Run({"--terminal", "--frames", "f", "--screenshot", "last.png"}, [&] {
      if (!Typed && std::chrono::steady_clock::now() - Start > std::chrono::milliseconds(300)) {
        ToType = std::string(Pasted, '+') + "\x03";
        Typed = true;
      }
      return 0;
    });
    EXPECT_FALSE(O.Exited);
    EXPECT_EQ(O.Status, SIGINT);
    EXPECT_EQ(O.Err, "");
    EXPECT_TRUE(O.TerminalGivenBack);
    const auto Frames = WholeFrames(Dir / "f");
    ASSERT_FALSE(Frames.empty());
    // Each read of the paste keeps at most 15 of its keys.
    EXPECT_LT(Frames.size(), Pasted / 10 + 2) << "views drawn";
    std::cout << "[ MEASURED ] " << Frames.size() << " views for " << Pasted << " keys pasted\n";
    EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
  }
}

// The terminal stops reading (its output is full and stays so): SIGTERM
// still ends the program within two seconds, with the screenshot written;
// the rest of the picture is given up.
TEST_F(ExitTest, ASignalEndsItEvenWhenTheTerminalHasStoppedReading) {
  Mode = Shown::Terminal;
  std::chrono::steady_clock::time_point Stopped;
  const Outcome O =
      Run({"--terminal", "--keys", "Left*5000", "--frames", "f", "--screenshot", "last.png"}, [&] {
        if (Reading) {
          if (fs::exists(Dir / "f" / FrameName(3))) {
            Reading = false;
            Stopped = std::chrono::steady_clock::now();
          }
          return 0;
        }
        // Long enough for the terminal's buffer to fill and the program to
        // wait on it.
        return std::chrono::steady_clock::now() - Stopped > std::chrono::milliseconds(500) ? SIGTERM
                                                                                           : 0;
      });
  EXPECT_FALSE(O.Exited);
  EXPECT_EQ(O.Status, SIGTERM);
  EXPECT_LT(O.SecondsAfterSignal, 2.0);
  std::cout << "[ MEASURED ] ended " << O.SecondsAfterSignal << " s after SIGTERM\n";
  const auto Frames = WholeFrames(Dir / "f");
  ASSERT_FALSE(Frames.empty());
  EXPECT_LT(Frames.size(), 5000u);
  EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
}

// A long headless run shows its progress on a terminal that the user then
// stops (Ctrl-S): the line cannot go out, and SIGINT still ends the run
// within two seconds, the views written whole.
TEST_F(ExitTest, ASignalEndsItWhileTheProgressLineWaitsForAStoppedTerminal) {
  Mode = Shown::Terminal;
  ErrOnTerminal = true;
  bool Stopped = false;
  std::chrono::steady_clock::time_point At;
  const Outcome O =
      Run({"--headless", "--keys", "Left*20000", "--frames", "f", "--screenshot", "last.png"}, [&] {
        if (!Stopped) {
          if (Screen.find(" views") == std::string::npos) return 0;
          ToType = "\x13";  // XOFF
          Stopped = true;
          At = std::chrono::steady_clock::now();
          return 0;
        }
        // Long enough for the next progress line to be held up.
        return std::chrono::steady_clock::now() - At > std::chrono::milliseconds(700) ? SIGINT : 0;
      });
  ErrOnTerminal = false;
  ASSERT_TRUE(Stopped) << "no progress line";
  EXPECT_FALSE(O.Exited);
  EXPECT_EQ(O.Status, SIGINT);
  EXPECT_LT(O.SecondsAfterSignal, 2.0);
  std::cout << "[ MEASURED ] ended " << O.SecondsAfterSignal << " s after SIGINT\n";
  const auto Frames = WholeFrames(Dir / "f");
  ASSERT_FALSE(Frames.empty());
  EXPECT_LT(Frames.size(), 40001u);
  EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
}

// The terminal hangs up while SIGHUP is ignored (nohup): the terminal is
// gone, which ends the program with status 1 and one line, the views
// written so far and the screenshot whole.
TEST_F(ExitTest, ATerminalThatIsGoneEndsItWithStatusOne) {
  Mode = Shown::Terminal;
  for (const bool Busy : {false, true}) {
    SCOPED_TRACE(Busy ? "while drawing" : "while waiting for a key");
    fs::remove_all(Dir / "f");
    IgnoreHangUp = true;
    const Outcome O =
        Run({"--terminal", "--keys", Busy ? "Left*5000" : "Left*3", "--frames", "f", "--screenshot",
             "last.png"},
            [&] { return fs::exists(Dir / "f" / FrameName(Busy ? 20 : 5)) ? kHangUp : 0; });
    EXPECT_TRUE(O.Exited);
    EXPECT_EQ(O.Status, 1);
    EXPECT_TRUE(OneLine(O.Err)) << O.Err;
    EXPECT_TRUE(O.Err.find("hung up") != std::string::npos ||
                O.Err.find("cannot write to the terminal") != std::string::npos)
        << O.Err;
    const auto Frames = WholeFrames(Dir / "f");
    ASSERT_FALSE(Frames.empty());
    EXPECT_LT(Frames.size(), 5000u);
    EXPECT_TRUE(ReadAll(Dir / "last.png") == ReadAll(Dir / "f" / Frames.back()));
  }
}

std::string BackEndName(const ::testing::TestParamInfo<Shown>& Info) {
  static const char* const kNames[] = {"Headless", "Terminal", "Window"};
  return kNames[static_cast<int>(Info.param)];
}

INSTANTIATE_TEST_SUITE_P(BackEnds, ExitByBackEnd,
                         ::testing::Values(Shown::Headless, Shown::Terminal, Shown::Window),
                         BackEndName);

}  // namespace
