#include "pc/console.h"

#include "pc/keys.h"
#include "pc/vga.h"

namespace {

// The picture alone, as there is before the program draws.
constexpr Frame kBareFrame{FrameBuffer, PaletteRegisters};

Frame Shown = kBareFrame;
Backend* Active = nullptr;
FrameObserver Observer = nullptr;
void* ObserverContext = nullptr;
KeySource Source = nullptr;
void* SourceContext = nullptr;

}  // namespace

void SetConsoleBackend(Backend* B) { Active = B; }

void SetFrameObserver(FrameObserver O, void* Context) {
  Observer = O;
  ObserverContext = Context;
}

void SetConsoleFrame(const Frame& F) { Shown = F; }

const Frame& ConsoleFrame() { return Shown; }

void SetKeySource(KeySource S, void* Context) {
  Source = S;
  SourceContext = Context;
}

int getch() {
  const Frame F = Shown;
  int Key = Source ? Source(SourceContext) : -1;
  if (Active) Active->Show(F);
  if (Key < 0) Key = Active ? Active->NextKey() : kKeyEsc;
  Key &= 0xFF;
  if (Observer && !Observer(F, Key, ObserverContext)) Key = kKeyEsc;
  return Key;
}

void ResetConsole() {
  Shown = kBareFrame;
  Active = nullptr;
  Observer = nullptr;
  ObserverContext = nullptr;
  Source = nullptr;
  SourceContext = nullptr;
}
