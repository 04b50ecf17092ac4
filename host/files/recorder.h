// Keeps the views of a run: every view as a PNG file (--frames DIR), every
// view in an animated GIF (--gif FILE), the last one as a PNG (--screenshot
// FILE), the buffers behind every view (--buffers DIR, --buffer-images DIR),
// with the progress of a long run on standard error. It watches getch() as
// the console's frame observer. It also writes the files that a back end's
// keys ask for (F12, F9), as the console's file keeper: no back end writes
// a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/files/gif_writer.h"
#include "host/files/progress.h"
#include "host/show/pixel_aspect.h"
#include "pc/console.h"
#include "pc/screen_size.h"

// The console's file keeper (pc/console.h): F12 writes the view on screen
// as shadowcube-NNNN.png, F9 records the views from the one on screen into
// shadowcube-NNNN.gif until F9 again, each in the current folder under the
// first free number and never through a link, and each named on standard
// output (absolute) once written. A name is taken only where it is free at
// that moment (O_EXCL's rule): two programs in one folder never get one
// name, the second takes the next. A recording takes its name at once,
// with a GIF of its first view, replaced by the whole recording at the
// end. A file that cannot be written is said on standard error and in the
// news; the run goes on. A recording is in real time, each view lasting
// until the next one was shown, unless a delay is set.
class FileRequests final : public FileKeeper {
 public:
  // Milliseconds from some fixed point: the steady clock's, or a test's.
  using Clock = std::uint64_t (*)();
  // Each view of a recording lasts DelayMs.
  void SetDelay(int DelayMs) { DelayMs_ = DelayMs; }
  void SetClock(Clock Now) { Now_ = Now; }
  std::optional<FileNews> Serve(FileRequest R, const Frame& OnScreen) override;
  std::optional<FileNews> Shown(const Frame& F) override;
  // The end of the run: a recording is kept as it stands.
  void Finish();

 private:
  FileNews Screenshot(const Frame& F);
  FileNews StartRecording(const Frame& F);
  FileNews StopRecording();
  FileNews News(std::string Notice) const;
  // Removes Name if it is still the file of device Dev and inode Ino.
  static void RemoveReserved(const std::string& Name, std::uint64_t Dev, std::uint64_t Ino);

  std::uint64_t NowMs() const;

  int DelayMs_ = 0;            // 0: real time
  Clock Now_ = nullptr;        // null: the steady clock
  std::uint64_t StartMs_ = 0;  // the recording's first view
  GifWriter Recording_;        // open while F9 records
  // The file that holds the recording's name meanwhile (its first view).
  std::uint64_t ReservedDev_ = 0, ReservedIno_ = 0;
};

struct Recorder {
  std::string FramesDir;        // empty: no frame files
  int FrameDigits = 4;          // of the frame numbers
  std::string ScreenshotFile;   // empty: no screenshot
  std::string BuffersDir;       // empty: no buffer files
  std::string BufferImagesDir;  // empty: no buffer pictures
  std::string StepsDir;         // empty: no steps of the last view
  bool Inspect = false;         // the last view's history of pixel InspectX, InspectY
  int InspectX = 0, InspectY = 0;
  bool InspectJson = false;               // as JSON rather than lines of text
  PixelAspect Aspect = PixelAspect::Vga;  // the shape the light buffer's picture is drawn for
  GifWriter Gif;                          // not open: no GIF
  Progress Report;                        // not started: no report
  // --distinct: a view like the one before it goes into no file (but the
  // screenshot); files are numbered by the views kept.
  bool Distinct = false;
  std::uint64_t Views = 0;  // views kept so far
  std::uint64_t Seen = 0;   // views seen so far
  std::string Error;        // the first write error, if any
  FileRequests Requests;    // F12 and F9, with their own errors
  // The last view kept, for --distinct.
  std::uint8_t LastPixels[kScreenPixels] = {};
  std::uint8_t LastPalette[256][3] = {};
};

// The frame observer for SetFrameObserver; Context is a Recorder.
bool RecordFrame(const Frame& F, int Key, void* Context);

// After the run: puts the GIF in place (or gives it up after an error) and
// takes the progress line away. False with R.Error set when the run, or
// the GIF, failed.
bool FinishRecording(Recorder& R);
