// The program in a web page: the same start-up and frame loop as on the
// PC, shown on the page's canvas and driven by its keys and buttons, and
// by the keys of its address first. After Esc the page offers to start
// again with a fresh module.
#include "app/program.h"
#include "host/web/key_link.h"
#include "host/web/web_backend.h"
#include "pc/console.h"

namespace {
// Static: the frame it converts is 256000 bytes, too big for the stack.
WebBackend Page;
}  // namespace

int main() {
  SetConsoleBackend(&Page);
  StartKeyLog();
  RunProgram();
  ResetConsole();
  Page.Ended();
  return 0;
}
