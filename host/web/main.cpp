// The program in a web page: the same start-up and frame loop as on the
// PC, shown on the page's canvas and driven by its keys and buttons, and
// by the keys of its address first. After Esc the page offers to start
// again with a fresh module.
#include <emscripten.h>

#include "app/program.h"
#include "host/web/key_link.h"
#include "host/web/web_backend.h"
#include "pc/console.h"

namespace {
// Static: the frame it converts is 256000 bytes, too big for the stack.
WebBackend Page;
}  // namespace

// The page asks for a buffer's picture when it shows one (web_backend.h):
// Which 0 is the depth buffer, 1 the light buffer.
extern "C" {

EMSCRIPTEN_KEEPALIVE const std::uint8_t* shadowcube_buffer_picture(int Which) {
  return Page.BufferPicture(Which == 1 ? Shown::Light : Shown::Depth);
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_buffer_caption(int Which) {
  return Page.BufferCaption(Which == 1 ? Shown::Light : Shown::Depth).c_str();
}

}  // extern "C"

int main() {
  SetConsoleBackend(&Page);
  StartKeyLog();
  RunProgram();
  ResetConsole();
  Page.Ended();
  return 0;
}
