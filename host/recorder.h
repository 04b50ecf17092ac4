// Keeps the views of a run: every view as a PNG file (--frames DIR), every
// view in an animated GIF (--gif FILE), the last one as a PNG (--screenshot
// FILE), the buffers behind every view (--buffers DIR, --buffer-images DIR),
// with the progress of a long run on standard error. It watches getch() as
// the console's frame observer.
#pragma once

#include <cstdint>
#include <string>

#include "host/gif_writer.h"
#include "host/options.h"
#include "host/progress.h"
#include "pc/backend.h"

struct Recorder {
  std::string FramesDir;                  // empty: no frame files
  int FrameDigits = 4;                    // of the frame numbers
  std::string ScreenshotFile;             // empty: no screenshot
  std::string BuffersDir;                 // empty: no buffer files
  std::string BufferImagesDir;            // empty: no buffer pictures
  PixelAspect Aspect = PixelAspect::Vga;  // the shape the light buffer's picture is drawn for
  GifWriter Gif;                          // not open: no GIF
  Progress Report;                        // not started: no report
  std::uint64_t Views = 0;                // views seen so far
  std::string Error;                      // the first write error, if any
};

// The frame observer for SetFrameObserver; Context is a Recorder.
bool RecordFrame(const Frame& F, int Key, void* Context);

// After the run: puts the GIF in place (or gives it up after an error) and
// takes the progress line away. False with R.Error set when the run, or
// the GIF, failed.
bool FinishRecording(Recorder& R);
