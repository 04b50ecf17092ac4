#include "pc/console.h"

#include "pc/keys.h"
#include "pc/vga.h"

namespace {

// The picture alone, as there is before the program draws.
constexpr Frame kBareFrame{FrameBuffer, PaletteRegisters};

Frame Current = kBareFrame;
Backend* Active = nullptr;
FileKeeper* Keeper = nullptr;
const Frame* OnScreen = nullptr;  // while getch() waits for the active back end's key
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

void SetConsoleFrame(const Frame& F) { Current = F; }

const Frame& ConsoleFrame() { return Current; }

void SetFileKeeper(FileKeeper* K) { Keeper = K; }

void RequestFile(FileRequest R) {
  if (!OnScreen || !Keeper) return;
  if (const auto News = Keeper->Serve(R, *OnScreen)) Active->Tell(*News);
}

void SetKeySource(KeySource S, void* Context) {
  Source = S;
  SourceContext = Context;
}

int getch() {
  const Frame F = Current;
  int Key = Source ? Source(SourceContext) : -1;
  if (Active) {
    Active->Show(F);
    if (Keeper)
      if (const auto News = Keeper->Shown(F)) Active->Tell(*News);
  }
  if (Key < 0 && Active) {
    OnScreen = &F;
    Key = Active->NextKey();
    OnScreen = nullptr;
  } else if (Key < 0) {
    Key = kKeyEsc;
  }
  Key &= 0xFF;
  if (Observer && !Observer(F, Key, ObserverContext)) Key = kKeyEsc;
  return Key;
}

void ResetConsole() {
  Current = kBareFrame;
  Active = nullptr;
  Keeper = nullptr;
  OnScreen = nullptr;
  Observer = nullptr;
  ObserverContext = nullptr;
  Source = nullptr;
  SourceContext = nullptr;
}
