// The one interface between the emulated console and whatever shows the
// picture: a back end shows a finished frame (pc/frame.h) and hands out key
// codes. It knows nothing of the renderer.
#pragma once

#include <string>

#include "pc/frame.h"

class Backend {
 public:
  virtual ~Backend() = default;
  // Puts the frame on screen (or wherever this back end shows frames). What
  // F points to stays as it is until the next key is handed out.
  virtual void Show(const Frame& F) = 0;
  // Blocks until a key is available and returns its code, 0..255. Keys
  // without a character come as 0 and then their scan code, on two calls.
  virtual int NextKey() = 0;
  // Why the back end could not go on (its terminal or window is gone), or
  // empty. Once it has failed it hands out Esc.
  virtual std::string Failure() const { return {}; }
};
