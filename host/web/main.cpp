// The program in a web page: the same start-up and frame loop as on the
// PC, shown on the page's canvas and driven by its keys and buttons, and
// by the keys of its address first. After Esc the page offers to start
// again with a fresh module.
#include <memory>
#include <string>

#include "app/program.h"
#include "host/web/key_link.h"
#include "host/web/web_backend.h"
#include "pc/console.h"

int main() {
  std::string Error;
  std::unique_ptr<Backend> Page = OpenWebBackend(BackendSettings{}, Error);
  SetConsoleBackend(Page.get());
  StartKeyLog();
  RunProgram();
  ResetConsole();
  Page.reset();  // tells the page that the program has ended
  return 0;
}
