// Our stand-in for the DOS console read. getch() is the one point where the
// program waits, and so the one point where a frame is shown: it hands the
// frame of the view drawn last (the frame buffer, the palette and what the
// program put beside them) to the active back end, then returns the next
// key code.
#pragma once

#include <optional>

#include "pc/backend.h"

// Called at each getch() with the frame about to be shown and the key code
// that will be returned. Used to record views (PNG files); returning false
// means the frame could not be kept, and the program is ended as by Esc.
using FrameObserver = bool (*)(const Frame& F, int Key, void* Context);

// The back end that getch() shows frames on and reads keys from; nullptr
// ends the program at the next getch() as Esc does.
void SetConsoleBackend(Backend* B);
void SetFrameObserver(FrameObserver Observer, void* Context);

// The frame getch() shows. The program sets it with each view it draws;
// until then, and after ResetConsole, it is the frame buffer and the
// palette alone.
void SetConsoleFrame(const Frame& F);
const Frame& ConsoleFrame();

int getch();

// Serves the back end's file requests, and sees each frame as soon as the
// back end has shown it (for a recording that goes on). Either may have
// news for the back end, which the console passes on to it (Backend::Tell).
class FileKeeper {
 public:
  virtual ~FileKeeper() = default;
  virtual std::optional<FileNews> Serve(FileRequest R, const Frame& OnScreen) = 0;
  virtual std::optional<FileNews> Shown(const Frame& F) = 0;
};
void SetFileKeeper(FileKeeper* K);

// Raised by the active back end while getch() waits for its key: served at
// once for the frame on screen. Elsewhere, or with no keeper, it does
// nothing.
void RequestFile(FileRequest R);

// Key codes queued ahead of the back end's own (from the command line).
// The source returns -1 once it is used up.
using KeySource = int (*)(void* Context);
void SetKeySource(KeySource Source, void* Context);

void ResetConsole();
