#include "host/recorder.h"

#include "host/buffers/buffer_files.h"
#include "host/numbered_files.h"
#include "host/png_writer.h"
#include "pc/keys.h"

bool RecordFrame(const Frame& F, int Key, void* Context) {
  auto& R = *static_cast<Recorder*>(Context);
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
  // The screenshot is the view on screen when Esc is read; Ctrl-C, SIGTERM
  // and SIGHUP read as Esc too. Its name may be a link, followed as a plain
  // open would.
  if (Key == kKeyEsc && !R.ScreenshotFile.empty() &&
      !WriteFramePng(R.ScreenshotFile, F, R.Error, LinkRule::AsOpenFollows))
    return false;
  R.Report.Step(++R.Views);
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
