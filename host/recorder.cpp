#include "host/recorder.h"

#include <cstdio>

#include "host/exit_signals.h"
#include "host/png_writer.h"
#include "pc/keys.h"

std::string FrameFileName(const std::string& Dir, int N) {
  char name[32];
  std::snprintf(name, sizeof name, "frame-%04d.png", N);
  return Dir + "/" + name;
}

bool RecordFrame(const Frame& F, int Key, void* Context) {
  auto& R = *static_cast<Recorder*>(Context);
  // Stopped by a signal: the views already written are whole; no more.
  if (PendingExitSignal() != 0) return true;
  if (!R.FramesDir.empty() && !WriteFramePng(FrameFileName(R.FramesDir, R.NextFrame++), F, R.Error))
    return false;
  // The screenshot is the view on screen when Esc is read.
  if (Key == kKeyEsc && !R.ScreenshotFile.empty() && !WriteFramePng(R.ScreenshotFile, F, R.Error))
    return false;
  return true;
}
