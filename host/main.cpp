#include "host/exit_signals.h"
#include "host/run.h"

int main(int argc, char** argv) {
  const int Status = RunShadowcube(argc, argv);
  // Everything is put away; a caught Ctrl-C, SIGTERM or SIGHUP now ends the
  // process by that signal.
  RaisePendingExitSignal();
  return Status;
}
