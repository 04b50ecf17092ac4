#include "app/reset.h"

#include "platform/console.h"
#include "platform/vga.h"
#include "scene/state.h"

void ResetAllState() {
  ResetSceneState();
  ResetVga();
  ResetConsole();
}
