// SDL2 is loaded only when a window is tried: runs without one never load
// it, and a missing or broken libSDL2 is one clear refusal for --window and
// no window (the terminal or the message) for the automatic choice. The
// program runs as a child with a stand-in libSDL2 first on
// LD_LIBRARY_PATH: a library that announces its loading and has no SDL
// functions, or a file that is no library at all.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr const char* kLoaded = "fake SDL2 loaded\n";
constexpr const char* kHint =
    "; run headless: shadowcube --headless --keys LIST --screenshot FILE\n";

struct Outcome {
  int Status = -1;
  std::string Err;
};

class SdlLoading : public ::testing::Test {
 protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() /
          ("shadowcube-sdl-loading-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Dir);
    fs::create_directories(Dir / "broken");
    std::ofstream(Dir / "broken" / "libSDL2-2.0.so.0") << "not a shared library\n";
  }
  void TearDown() override { fs::remove_all(Dir); }

  // Runs the program with no desktop in its environment but Display (when
  // not empty), the libraries in LibDir first, stdin and stdout not a
  // terminal.
  Outcome Start(const std::string& LibDir, const std::string& Display,
                const std::string& Args) const {
    const fs::path ErrFile = Dir / "stderr.txt";
    std::string Cmd =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER LD_LIBRARY_PATH='" + LibDir + "'";
    if (!Display.empty()) Cmd += " DISPLAY='" + Display + "'";
    Cmd += std::string(" '") + SHADOWCUBE_PROGRAM + "' " + Args + " </dev/null >/dev/null 2>'" +
           ErrFile.string() + "'";
    Outcome R;
    const int Raw = std::system(Cmd.c_str());
    R.Status = WIFEXITED(Raw) ? WEXITSTATUS(Raw) : -1;
    std::ifstream In(ErrFile);
    std::stringstream S;
    S << In.rdbuf();
    R.Err = S.str();
    return R;
  }

  fs::path Dir;
  const std::string Fake = FAKE_SDL_DIR;
};

TEST_F(SdlLoading, RunsWithoutAWindowNeverLoadIt) {
  const std::string Shot = (Dir / "view.png").string();
  // Headless, even with a display there.
  const Outcome Headless =
      Start(Fake, ":97", "--headless --keys Left,Esc --screenshot '" + Shot + "'");
  EXPECT_EQ(Headless.Status, 0) << Headless.Err;
  EXPECT_EQ(Headless.Err, "");
  EXPECT_TRUE(fs::exists(Shot));
  // --window and the automatic choice without a display: refused before
  // SDL2 is needed.
  const Outcome Window = Start(Fake, "", "--window");
  EXPECT_EQ(Window.Status, 2);
  EXPECT_EQ(Window.Err, std::string("shadowcube: cannot open a window: no display (DISPLAY and "
                                    "WAYLAND_DISPLAY are not set)") +
                            kHint);
  const Outcome Auto = Start(Fake, "", "");
  EXPECT_EQ(Auto.Status, 2);
  EXPECT_EQ(Auto.Err, std::string("shadowcube: no display back end is available") + kHint);
}

TEST_F(SdlLoading, WindowWithoutUsableSdlIsOneClearRefusal) {
  // A library without SDL's functions: loaded when the window is tried,
  // then refused by the first function it lacks.
  const Outcome NoFunctions = Start(Fake, ":97", "--window");
  EXPECT_EQ(NoFunctions.Status, 2);
  EXPECT_EQ(NoFunctions.Err,
            std::string(kLoaded) +
                "shadowcube: cannot open a window: cannot load SDL2: libSDL2-2.0.so.0 has no "
                "SDL_ClearError" +
                kHint);
  // No library at all: the loader's reason, on one line.
  const Outcome Broken = Start((Dir / "broken").string(), ":97", "--window");
  EXPECT_EQ(Broken.Status, 2);
  EXPECT_EQ(Broken.Err.rfind("shadowcube: cannot open a window: cannot load SDL2 (", 0), 0u)
      << Broken.Err;
  EXPECT_NE(Broken.Err.find("libSDL2-2.0.so.0"), std::string::npos) << Broken.Err;
  EXPECT_EQ(Broken.Err.find('\n'), Broken.Err.size() - 1) << Broken.Err;
}

TEST_F(SdlLoading, AutomaticChoiceWithoutUsableSdlActsAsWithoutADisplay) {
  for (const std::string& LibDir : {Fake, (Dir / "broken").string()}) {
    const Outcome Auto = Start(LibDir, ":97", "");
    EXPECT_EQ(Auto.Status, 2) << LibDir;
    const std::string Loaded = LibDir == Fake ? kLoaded : "";
    EXPECT_EQ(Auto.Err, Loaded + "shadowcube: no display back end is available" + kHint) << LibDir;
  }
}

}  // namespace
