// Keeps views as PNG files: every view (--frames DIR) and/or the last one
// (--screenshot FILE). It watches getch() as the console's frame observer.
#pragma once

#include <string>

#include "pc/backend.h"

struct Recorder {
  std::string FramesDir;       // empty: no frame files
  std::string ScreenshotFile;  // empty: no screenshot
  int NextFrame = 0;
  std::string Error;  // the first write error, if any
};

// The frame observer for SetFrameObserver; Context is a Recorder.
bool RecordFrame(const Frame& F, int Key, void* Context);

// The name of frame N in Dir: Dir/frame-0000.png, frame-0001.png, ...
std::string FrameFileName(const std::string& Dir, int N);
