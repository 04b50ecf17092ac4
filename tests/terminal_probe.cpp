// Runs the terminal back end on its own, for the tmux tests: shows the test
// picture of terminal_probe_frame.h, step N after N key codes, and writes
// every key code it reads to LOG, one a line, until Esc.
#include <cstdio>
#include <string>

#include "host/process/exit_signals.h"
#include "host/terminal/terminal_backend.h"
#include "pc/keys.h"
#include "terminal_probe_frame.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_probe LOG\n");
    return 2;
  }
  std::FILE* Log = std::fopen(argv[1], "w");
  if (!Log) {
    std::perror(argv[1]);
    return 2;
  }
  std::string Error;
  BackendSettings Settings;
  Settings.Colours = ColourChoice::Truecolor;
  auto Terminal = OpenTerminalBackend(Settings, Error);
  if (!Terminal) {
    std::fprintf(stderr, "terminal_probe: %s\n", Error.c_str());
    return 2;
  }
  static std::uint8_t Pixels[kScreenPixels], Palette[256][3];
  for (int Step = 0;; ++Step) {
    ProbeFrame(Step, Pixels, Palette);
    Terminal->Show(Frame{Pixels, Palette});
    const int Key = Terminal->NextKey();
    std::fprintf(Log, "%d\n", Key);
    std::fflush(Log);
    if (Key == kKeyEsc) break;
  }
  Terminal.reset();
  const int Status = std::fclose(Log) == 0 ? 0 : 1;
  RaisePendingExitSignal();  // the terminal is given back: now Ctrl-C or a signal ends it
  return Status;
}
