#include "host/shell/run.h"

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "host/files/buffer_files.h"
#include "host/files/numbered_files.h"
#include "host/files/output_file.h"
#include "host/files/recorder.h"
#include "host/files/step_files.h"
#include "host/headless/headless_backend.h"
#include "host/process/exit_signals.h"
#include "host/process/stack_limit.h"
#include "host/process/std_streams.h"
#include "host/shell/options.h"
#include "host/terminal/terminal_backend.h"
#include "host/text/quote.h"
#include "pc/console.h"
#include "pc/keys.h"
#ifdef SHADOWCUBE_HAVE_WINDOW
#include "host/window/window_backend.h"
#endif

namespace {

constexpr int kOk = 0, kWriteFailed = 1, kBadSetup = 2;

int Fail(const std::string& Message, int Status) {
  SayError(Message);
  return Status;
}

#ifdef SHADOWCUBE_HAVE_WINDOW
constexpr BackendOpener kOpenWindow = OpenWindowBackend;
#else
std::unique_ptr<Backend> NoWindow(const BackendSettings&, std::string& Error) {
  Error = std::string("this build has no window back end") + kHeadlessHint;
  return nullptr;
}
constexpr BackendOpener kOpenWindow = NoWindow;
#endif

// The back end asked for by name; none for Auto.
BackendOpener OpenerOf(BackendChoice Choice) {
  switch (Choice) {
    case BackendChoice::Headless: return OpenHeadlessBackend;
    case BackendChoice::Window: return kOpenWindow;
    case BackendChoice::Terminal: return OpenTerminalBackend;
    case BackendChoice::Auto: break;
  }
  return nullptr;
}

std::unique_ptr<Backend> OpenBackend(const Options& O, std::string& Error) {
  const BackendSettings S = SettingsOf(O);
  if (const BackendOpener Open = OpenerOf(O.Backend)) return Open(S, Error);
#ifdef SHADOWCUBE_HAVE_WINDOW
  // A window when there is a desktop to put it on and SDL2 to draw with.
  if (DesktopSessionPresent() && WindowLibraryLoads())
    if (auto Window = OpenWindowBackend(S, Error)) return Window;
#endif
  // No window: the terminal, when the program runs in one.
  if (isatty(STDOUT_FILENO)) return OpenTerminalBackend(S, Error);
  // Error keeps the reason a window could not be opened, if one was tried.
  if (Error.empty()) Error = std::string("no display back end is available") + kHeadlessHint;
  return nullptr;
}

// The digits of the frame numbers: headless, where the number of views is
// known, as wide as the last one needs.
int FrameDigits(const Options& O) {
  return O.Backend == BackendChoice::Headless ? NumberWidth(HeadlessViews(O.Keys)) : 4;
}

// No output of the run takes another's place: --screenshot and --gif are
// two files, and neither is a name that a folder's series writes (the
// last writer would win, and one output be lost without a word).
bool OutputsApart(const Options& O, std::string& Error) {
  if (!O.ScreenshotFile.empty() && !O.GifFile.empty() &&
      SameOutputFile(O.ScreenshotFile, O.GifFile)) {
    Error = "--screenshot " + Quote(O.ScreenshotFile) + " and --gif " + Quote(O.GifFile) +
            " name one file; give each its own";
    return false;
  }
  struct Taken {
    const std::string* Dir;
    const char* Option;
    FileSeries Series;
  };
  for (const auto& [File, Option] :
       {std::pair{&O.ScreenshotFile, "--screenshot"}, {&O.GifFile, "--gif"}})
    for (const Taken& T : {Taken{&O.FramesDir, "--frames", kFrameFiles},
                           Taken{&O.BuffersDir, "--buffers", kDepthFiles},
                           Taken{&O.BuffersDir, "--buffers", kLightFiles},
                           Taken{&O.BufferImagesDir, "--buffer-images", kDepthImageFiles},
                           Taken{&O.BufferImagesDir, "--buffer-images", kLightImageFiles},
                           Taken{&O.StepsDir, "--steps", kStepFiles},
                           Taken{&O.StepsDir, "--steps", kLightStepFiles}})
      if (!File->empty() && !T.Dir->empty() && NamedInSeries(*File, *T.Dir, T.Series)) {
        Error = std::string(Option) + " " + Quote(*File) + " is a name that " + T.Option + " " +
                Quote(*T.Dir) + " writes (" + std::string(T.Series.Prefix) + "*" +
                std::string(T.Series.Suffix) + "); choose another";
        return false;
      }
  return true;
}

// What can be checked before anything is shown or made: the outputs are
// apart, the files can be written (names not too long, folders there and
// writable, an existing file one the user may write), the folders hold no
// files of another run and, when they are there already, take new files.
bool CheckOutputs(const Options& O, std::string& Error) {
  if (!O.ScreenshotFile.empty() &&
      !CheckFileFormat(O.ScreenshotFile, "--screenshot", ".png", "PNG", Error))
    return false;
  if (!O.GifFile.empty() && !CheckFileFormat(O.GifFile, "--gif", ".gif", "GIF", Error))
    return false;
  if (O.ScreenshotFile == kStandardOutputName && O.GifFile == kStandardOutputName) {
    Error = "--screenshot - and --gif - cannot both go to standard output";
    return false;
  }
  if (!OutputsApart(O, Error)) return false;
  for (const auto& [File, Option] :
       {std::pair{&O.ScreenshotFile, "--screenshot -: "}, {&O.GifFile, "--gif -: "}})
    if (!File->empty() && !CheckWritableFile(*File, Error)) {
      if (*File == kStandardOutputName) Error = Option + Error;
      return false;
    }
  // Each folder against the longest of the names it gets.
  struct Longest {
    const std::string* Dir;
    const char* Kind;
    FileSeries Series;
  };
  for (const Longest& L : {Longest{&O.FramesDir, "frames", kFrameFiles},
                           Longest{&O.BuffersDir, "buffers", kDepthFiles},
                           Longest{&O.StepsDir, "steps", kLightStepFiles},
                           Longest{&O.BufferImagesDir, "buffer images", kDepthImageFiles}})
    if (!L.Dir->empty() &&
        !CheckPathLengths(SeriesName(*L.Dir, L.Series, 0, FrameDigits(O)),
                          "into " + std::string(L.Kind) + " directory " + Quote(*L.Dir), Error))
      return false;
  if (!(O.FramesDir.empty() ||
        FolderHoldsNoneOf(O.FramesDir, kFrameFiles, "frames directory", Error)) ||
      !(O.BuffersDir.empty() || CheckBufferFolder(O.BuffersDir, false, Error)) ||
      !(O.BufferImagesDir.empty() || CheckBufferFolder(O.BufferImagesDir, true, Error)) ||
      !(O.StepsDir.empty() || CheckStepFolder(O.StepsDir, Error)))
    return false;
  for (const auto& [Dir, Kind] : {std::pair{&O.FramesDir, "frames"},
                                  {&O.BuffersDir, "buffers"},
                                  {&O.BufferImagesDir, "buffer images"},
                                  {&O.StepsDir, "steps"}}) {
    std::error_code Missing;
    if (!Dir->empty() && std::filesystem::exists(*Dir, Missing) &&
        !PrepareDirectory(*Dir, Kind, Error))
      return false;
  }
  return true;
}

// The recorder for the options: headless, where the number of views is
// known, frame numbers as wide as the last one needs and, on a terminal,
// the progress of writing them.
bool StartRecorder(const Options& O, Recorder& R, std::string& Error) {
  R.FramesDir = O.FramesDir;
  R.ScreenshotFile = O.ScreenshotFile;
  R.BuffersDir = O.BuffersDir;
  R.BufferImagesDir = O.BufferImagesDir;
  R.StepsDir = O.StepsDir;
  R.Inspect = O.Inspect;
  R.InspectX = O.InspectX;
  R.InspectY = O.InspectY;
  R.InspectJson = O.InspectJson;
  R.Aspect = O.Aspect;
  R.Distinct = O.Distinct;
  if (O.GifDelayGiven) R.Requests.SetDelay(O.GifDelayMs);
  if (!O.GifFile.empty() && !R.Gif.Open(O.GifFile, O.GifDelayMs, Error)) return false;
  if (O.Backend == BackendChoice::Headless) {
    const std::uint64_t Views = HeadlessViews(O.Keys);
    R.FrameDigits = FrameDigits(O);
    const bool Writes = !O.FramesDir.empty() || !O.GifFile.empty() || !O.BuffersDir.empty() ||
                        !O.BufferImagesDir.empty();
    if (Writes && isatty(STDERR_FILENO)) R.Report.Start(STDERR_FILENO, Views);
    // Headless, a run that writes nothing shows nothing either: say so to
    // whoever watches. The last view's history and steps are output too.
    if (!Writes && O.ScreenshotFile.empty() && !O.Inspect && O.StepsDir.empty() &&
        isatty(STDERR_FILENO))
      SayError(
          "headless with nothing to write: add --screenshot FILE, --frames DIR, "
          "--gif FILE, --buffers DIR, --buffer-images DIR, --steps DIR or --inspect X,Y");
  }
  return true;
}

struct KeysAhead {
  KeyCursor Keys;
  const Backend* Shown;
};

// After Ctrl-C, SIGTERM or SIGHUP, or once the back end has lost its
// terminal or window, the next key is Esc, ahead of the list.
int KeysFromCursor(void* Context) {
  auto& K = *static_cast<KeysAhead*>(Context);
  if (PendingExitSignal() != 0 || !K.Shown->Failure().empty()) return kKeyEsc;
  return K.Keys.Next();
}

}  // namespace

int RunShadowcube(int argc, const char* const* argv) {
  Options O;
  std::string Error;
  if (!ParseOptions(argc, argv, O, Error)) return Fail(Error, kBadSetup);
  if (O.Help || O.Version) {
    // A full disk or a closed pipe must not pass for success.
    const std::string Text =
        O.Help ? std::string(kUsage) : std::string("shadowcube ") + SHADOWCUBE_VERSION + "\n";
    return PrintToStandardOutput(Text) ? kOk : kWriteFailed;
  }
  if (!StackIsLargeEnough(Error)) return Fail(Error, kBadSetup);
  InstallExitSignals();
  if (!CheckOutputs(O, Error)) return Fail(Error, kBadSetup);
  if (O.ScreenshotFile == kStandardOutputName || O.GifFile == kStandardOutputName)
    GiveStandardOutputToFile();

  std::unique_ptr<Backend> Shown = OpenBackend(O, Error);
  if (!Shown) return Fail(Error, kBadSetup);
  // The GIF's temporary file and the folders are made last, so a failure
  // above leaves nothing behind (nor one here: the recorder takes its
  // temporary file away).
  const auto Views = std::make_unique<Recorder>();  // off the stack: it holds a view
  if (!StartRecorder(O, *Views, Error)) return Fail(Error, kBadSetup);
  std::vector<std::pair<const std::string*, std::string>> Made;
  for (const auto& [Dir, What] : {std::pair{&O.FramesDir, "frames"},
                                  {&O.BuffersDir, "buffers"},
                                  {&O.BufferImagesDir, "buffer images"},
                                  {&O.StepsDir, "steps"}}) {
    std::string Top;
    if (!Dir->empty() && !PrepareDirectory(*Dir, What, Error, &Top)) {
      for (const auto& [Before, Its] : Made) RemoveMadeFolders(*Before, Its);
      return Fail(Error, kBadSetup);
    }
    Made.emplace_back(Dir, Top);
  }

  KeysAhead Keys{KeyCursor(std::move(O.Keys)), Shown.get()};
  SetConsoleBackend(Shown.get());
  SetKeySource(KeysFromCursor, &Keys);
  SetFrameObserver(RecordFrame, Views.get());
  SetFileKeeper(&Views->Requests);

  RunProgram();

  ResetConsole();
  const std::string Lost = Shown->Failure();
  Shown.reset();  // the terminal is given back before anything is said
  Views->Requests.Finish();
  int Status = kOk;
  if (!Lost.empty()) Status = Fail(Lost, kWriteFailed);
  if (!FinishRecording(*Views)) Status = Fail(Views->Error, kWriteFailed);
  if (StandardOutputFailed()) Status = kWriteFailed;  // said when it happened
  // Ended by a signal: the status a shell gives it (main raises it again).
  if (const int Signal = PendingExitSignal(); Signal != 0) return 128 + Signal;
  return Status;
}
