// A stand-in program for the window tests: shows a test card in the window
// back end through the console, as the program shows its views, and prints
// every key code it reads, one "key N" line each, until Esc. Before showing
// card N (N keys read so far) it writes it as DIR/card-N.png, so a test can
// compare the window with it. F12 and F9 are served as in the program.
//
//   window_probe DIR [--aspect vga|square] [--scale N]
#include <cstdio>
#include <cstring>
#include <string>

#include "host/files/png_writer.h"
#include "host/files/recorder.h"
#include "host/shell/options.h"
#include "host/window/window_backend.h"
#include "pc/console.h"
#include "pc/keys.h"

namespace {

std::uint8_t Pixels[kScreenPixels];
std::uint8_t Palette[256][3];

// Every register differs, and each channel takes all 64 levels.
void MakePalette() {
  for (int n = 0; n < 256; ++n) {
    Palette[n][0] = static_cast<std::uint8_t>(n % 64);
    Palette[n][1] = static_cast<std::uint8_t>(63 - n % 64);
    Palette[n][2] = static_cast<std::uint8_t>(n / 4);
  }
}

// Single-pixel detail everywhere, so that any misplaced or blended pixel
// shows; the card moves with every key read.
void MakeCard(int Step) {
  for (int y = 0; y < kScreenHeight; ++y)
    for (int x = 0; x < kScreenWidth; ++x)
      Pixels[y * kScreenWidth + x] =
          static_cast<std::uint8_t>((x + 13 * y + 64 * (x / 40) + 7 * Step) & 255);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fputs("usage: window_probe DIR [--aspect vga|square] [--scale N]\n", stderr);
    return 2;
  }
  const std::string Dir = argv[1];
  argv[1] = argv[0];
  Options O;
  std::string Error;
  if (!ParseOptions(argc - 1, argv + 1, O, Error)) {
    std::fprintf(stderr, "window_probe: %s\n", Error.c_str());
    return 2;
  }
  auto Window = OpenWindowBackend(SettingsOf(O), Error);
  if (!Window) {
    std::fprintf(stderr, "window_probe: %s\n", Error.c_str());
    return 2;
  }
  MakePalette();
  FileRequests Requests;
  Requests.SetDelay(O.GifDelayMs);
  SetConsoleBackend(Window.get());
  SetFileKeeper(&Requests);
  for (int Step = 0;; ++Step) {
    MakeCard(Step);
    const Frame F{Pixels, Palette};
    if (!WriteFramePng(Dir + "/card-" + std::to_string(Step) + ".png", F, Error)) {
      std::fprintf(stderr, "window_probe: %s\n", Error.c_str());
      return 1;
    }
    SetConsoleFrame(F);
    const int Key = getch();
    std::printf("key %d\n", Key);
    std::fflush(stdout);
    if (Key == kKeyEsc) break;
  }
  ResetConsole();
  Requests.Finish();
  return 0;
}
