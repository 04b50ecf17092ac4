#include "host/process/exit_signals.h"
#include "host/process/std_streams.h"
#include "host/shell/run.h"

int main(int argc, char** argv) {
  PrepareStandardStreams();  // before anything opens a file
  const int Status = RunShadowcube(argc, argv);
  // Everything is put away; a caught Ctrl-C, SIGTERM or SIGHUP now ends the
  // process by that signal.
  RaisePendingExitSignal();
  return Status;
}
