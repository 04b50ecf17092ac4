// The one interface between the emulated console and whatever shows the
// picture: a back end shows a finished frame (pc/frame.h) and hands out key
// codes. It knows nothing of the renderer.
#pragma once

#include <string>

#include "pc/frame.h"

// Files of the view on screen that a back end's own keys ask for (the
// window's F12 and F9). A back end never writes a file: it raises the
// request with the console while it waits for a key (RequestFile,
// pc/console.h), and the keeper of the program's views serves it.
enum class FileRequest {
  Screenshot,  // the view as a PNG file
  Recording,   // start recording the views into a GIF file, or stop and write it
};

// What the keeper of the files has to say of them, for a back end to show
// (the window's title). Each piece of news replaces the last.
struct FileNews {
  std::string Recording;  // while a recording goes on: "recording shadowcube-0003.gif"
  std::string Notice;     // for a few seconds: "wrote shadowcube-0004.png"; empty: none
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Puts the frame on screen (or wherever this back end shows frames). What
  // F points to holds still until the program draws again: through this
  // frame's NextKey, and no longer.
  virtual void Show(const Frame& F) = 0;
  // Blocks until a key is available and returns its code, 0..255. Keys
  // without a character come as 0 and then their scan code, on two calls.
  virtual int NextKey() = 0;
  // Why the back end could not go on (its terminal or window is gone), or
  // empty. Once it has failed it hands out Esc.
  virtual std::string Failure() const { return {}; }
  // News of the files, after this back end's request or when a recording
  // fails; a back end that raises no requests may ignore it.
  virtual void Tell(const FileNews&) {}
};
