#include "host/window/xlib.h"

#include <dlfcn.h>

void* XlibSymbol(const char* Name) {
  // The same soname SDL opens, so the same library and the same state.
  static void* const Library = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
  return Library ? dlsym(Library, Name) : nullptr;
}
