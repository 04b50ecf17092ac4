#include "host/files/recorder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <utility>

#include "host/files/buffer_files.h"
#include "host/files/numbered_files.h"
#include "host/files/png_writer.h"
#include "host/files/step_files.h"
#include "host/process/std_streams.h"
#include "host/show/history_words.h"
#include "host/text/quote.h"
#include "pc/keys.h"

namespace {

// The path of a file just written, on standard output: absolute, so that
// it can be found whatever folder the reader is in. When that cannot be
// printed it is said on standard error, and the program ends with status 1
// later (host/process/std_streams.h); the back end goes on.
// A path that holds a newline, another control character or bytes that
// are not UTF-8 (the current folder's name can) is printed as messages
// print names, in quotes with those escaped, so that it stays one line.
void PrintPath(const char* Before, const std::string& Name) {
  std::error_code ec;
  const auto Absolute = std::filesystem::absolute(Name, ec);
  const std::string Path = ec ? Name : Absolute.lexically_normal().string();
  PrintToStandardOutput(Before + (NeedsNoEscapes(Path) ? Path : Quote(Path, Quoting::Whole)) +
                        "\n");
}

}  // namespace

std::optional<FileNews> FileRequests::Serve(FileRequest R, const Frame& OnScreen) {
  if (R == FileRequest::Screenshot) return Screenshot(OnScreen);
  return Recording_.IsOpen() ? StopRecording() : StartRecording(OnScreen);
}

std::uint64_t FileRequests::NowMs() const {
  using namespace std::chrono;
  if (Now_) return Now_();
  return static_cast<std::uint64_t>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The recording takes each view as it is shown.
std::optional<FileNews> FileRequests::Shown(const Frame& F) {
  std::string Error;
  if (!Recording_.IsOpen() || Recording_.Add(F, Error, NowMs() - StartMs_)) return std::nullopt;
  SayError(Error);
  return News("recording failed");
}

void FileRequests::Finish() {
  if (Recording_.IsOpen()) StopRecording();
}

FileNews FileRequests::News(std::string Notice) const {
  return {Recording_.IsOpen() ? "recording " + Recording_.Path() : "", std::move(Notice)};
}

// Writes a new file of series S under its first free number with Write
// (given the name and LinkRule::NewName): where another process takes that
// name first, the next free one. The name written, or "" with Error set.
template <typename Writer>
std::string UnderFreeName(FileSeries S, const char* What, Writer Write, std::string& Error) {
  for (;;) {
    const std::string Name = FirstFreeName(".", S);
    if (Name.empty()) {
      Error = std::string("no free ") + What + " name: " + std::string(S.Prefix) + "0000" +
              std::string(S.Suffix) + " to -9999" + std::string(S.Suffix) + " all exist";
      return "";
    }
    if (Write(Name, Error)) return Name;
    if (errno != EEXIST) return "";
  }
}

FileNews FileRequests::Screenshot(const Frame& F) {
  std::string Error;
  const std::string Name = UnderFreeName(
      kScreenshotFiles, "screenshot",
      [&](const std::string& N, std::string& E) {
        return WriteFramePng(N, F, E, LinkRule::NewName);
      },
      Error);
  if (Name.empty()) {
    SayError(Error);
    return News(Error.starts_with("no free") ? "no free screenshot name" : "cannot write");
  }
  PrintPath("", Name);
  return News("wrote " + Name);
}

// The view on screen now is the recording's first. Its name is taken at
// once, by a whole GIF of that view, so that the name said is the one the
// recording gets; the whole recording replaces it at the end.
FileNews FileRequests::StartRecording(const Frame& F) {
  std::string Error;
  const std::string Name = UnderFreeName(
      kRecordingFiles, "recording",
      [&](const std::string& N, std::string& E) {
        const auto First = std::make_unique<GifWriter>();  // off the stack: it holds a view
        return First->Open(N, DelayMs_, E, LinkRule::NewName) && First->Add(F, E, 0) &&
               First->Finish(E, 0);
      },
      Error);
  struct stat Reserved {};
  if (!Name.empty() && lstat(Name.c_str(), &Reserved) == 0 &&
      Recording_.Open(Name, DelayMs_, Error, LinkRule::Never) && Recording_.Add(F, Error, 0)) {
    ReservedDev_ = Reserved.st_dev;
    ReservedIno_ = Reserved.st_ino;
    StartMs_ = NowMs();
    PrintPath("recording ", Name);
    return News("");
  }
  if (!Name.empty()) RemoveReserved(Name, Reserved.st_dev, Reserved.st_ino);
  SayError(Error);
  return News("cannot record");
}

void FileRequests::RemoveReserved(const std::string& Name, std::uint64_t Dev, std::uint64_t Ino) {
  struct stat Now {};
  if (lstat(Name.c_str(), &Now) == 0 && Now.st_dev == Dev && Now.st_ino == Ino)
    unlink(Name.c_str());
}

FileNews FileRequests::StopRecording() {
  const std::string Name = Recording_.Path();
  std::string Error;
  if (!Recording_.Finish(Error, NowMs() - StartMs_)) {
    // Nothing of it: not the first view that kept its name either.
    RemoveReserved(Name, ReservedDev_, ReservedIno_);
    SayError(Error);
    return FileNews{"", "cannot write " + Name};
  }
  PrintPath("", Name);
  return FileNews{"", "wrote " + Name};
}

namespace {

// Every file of the view but the screenshot.
bool KeepView(Recorder& R, const Frame& F) {
  if (!R.FramesDir.empty() &&
      !WriteFramePng(SeriesName(R.FramesDir, kFrameFiles, R.Views, R.FrameDigits), F, R.Error))
    return false;
  // The buffers' files take the frame's number.
  if (!R.BuffersDir.empty() && !WriteBufferFiles(R.BuffersDir, R.Views, R.FrameDigits, F, R.Error))
    return false;
  if (!R.BufferImagesDir.empty() &&
      !WriteBufferImageFiles(R.BufferImagesDir, R.Views, R.FrameDigits, F, R.Aspect, R.Error))
    return false;
  if (R.Gif.IsOpen() && !R.Gif.Add(F, R.Error)) return false;
  if (R.Distinct) {
    std::memcpy(R.LastPixels, F.Pixels, sizeof R.LastPixels);
    std::memcpy(R.LastPalette, F.Palette, sizeof R.LastPalette);
  }
  ++R.Views;
  return true;
}

}  // namespace

bool RecordFrame(const Frame& F, int Key, void* Context) {
  auto& R = *static_cast<Recorder*>(Context);
  const bool Repeat = R.Distinct && R.Views > 0 &&
                      std::memcmp(R.LastPixels, F.Pixels, sizeof R.LastPixels) == 0 &&
                      std::memcmp(R.LastPalette, F.Palette, sizeof R.LastPalette) == 0;
  if (!Repeat && !KeepView(R, F)) return false;
  // The screenshot is the view on screen when Esc is read; Ctrl-C, SIGTERM
  // and SIGHUP read as Esc too. Its name may be a link, followed as a plain
  // open would.
  if (Key == kKeyEsc && !R.ScreenshotFile.empty() &&
      !WriteFramePng(R.ScreenshotFile, F, R.Error, LinkRule::AsOpenFollows))
    return false;
  if (Key == kKeyEsc && !R.StepsDir.empty() && !WriteStepFiles(R.StepsDir, F, R.Error))
    return false;
  if (Key == kKeyEsc && R.Inspect) {
    static PixelHistory History;  // off the stack: it holds every visit in full
    InspectPixel(R.InspectX, R.InspectY, History);
    PrintToStandardOutput(R.InspectJson ? HistoryJson(History, F.Palette)
                                        : HistoryText(History, F.Palette));
  }
  R.Report.Step(++R.Seen);
  return true;
}

bool FinishRecording(Recorder& R) {
  R.Report.Clear();
  // A run that failed leaves no GIF; one ended by a signal keeps the views
  // it showed.
  if (!R.Error.empty()) {
    R.Gif.Discard();
    return false;
  }
  return !R.Gif.IsOpen() || R.Gif.Finish(R.Error);
}
