#include "host/files/recorder.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <utility>

#include "host/files/buffer_files.h"
#include "host/files/numbered_files.h"
#include "host/files/png_writer.h"
#include "host/files/step_files.h"
#include "host/process/std_streams.h"
#include "host/show/history_words.h"
#include "pc/keys.h"

namespace {

// The path of a file just written, on standard output: absolute, so that
// it can be found whatever folder the reader is in. When that cannot be
// printed it is said on standard error, and the program ends with status 1
// later (host/process/std_streams.h); the back end goes on.
void PrintPath(const char* Before, const std::string& Name) {
  std::error_code ec;
  const auto Path = std::filesystem::absolute(Name, ec);
  PrintToStandardOutput(Before + (ec ? Name : Path.lexically_normal().string()) + "\n");
}

void Say(const std::string& Error) { std::fprintf(stderr, "shadowcube: %s\n", Error.c_str()); }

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
  Say(Error);
  return News("recording failed");
}

void FileRequests::Finish() {
  if (Recording_.IsOpen()) StopRecording();
}

FileNews FileRequests::News(std::string Notice) const {
  return {Recording_.IsOpen() ? "recording " + Recording_.Path() : "", std::move(Notice)};
}

FileNews FileRequests::Screenshot(const Frame& F) {
  const std::string Name = FirstFreeName(".", kScreenshotFiles);
  if (Name.empty()) {
    Say("no free screenshot name: shadowcube-0000.png to -9999.png all exist");
    return News("no free screenshot name");
  }
  std::string Error;
  if (!WriteFramePng(Name, F, Error)) {
    Say(Error);
    return News("cannot write " + Name);
  }
  PrintPath("", Name);
  return News("wrote " + Name);
}

// The view on screen now is the recording's first.
FileNews FileRequests::StartRecording(const Frame& F) {
  const std::string Name = FirstFreeName(".", kRecordingFiles);
  std::string Error;
  if (Name.empty()) {
    Error = "no free recording name: shadowcube-0000.gif to -9999.gif all exist";
  } else if (Recording_.Open(Name, DelayMs_, Error, LinkRule::Never) &&
             Recording_.Add(F, Error, 0)) {
    StartMs_ = NowMs();
    PrintPath("recording ", Name);
    return News("");
  }
  Say(Error);
  return News("cannot record");
}

FileNews FileRequests::StopRecording() {
  const std::string Name = Recording_.Path();
  std::string Error;
  if (!Recording_.Finish(Error, NowMs() - StartMs_)) {
    Say(Error);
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
