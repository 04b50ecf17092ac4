#include "host/window/sdl_library.h"

#include <dlfcn.h>

#include "host/text/quote.h"

namespace {

struct Loaded {
  SdlLibrary Functions;
  bool Ok = false;
  std::string Error;
};

Loaded Load() {
  Loaded L;
  // RTLD_NOW resolves the library's undefined functions here, so a broken dependency fails now and
  // not in a later call.
  void* Handle = dlopen(kSdlLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!Handle) {
    const char* Why = dlerror();
    L.Error = "cannot load SDL2 (" + Quote(Why ? Why : kSdlLibraryName, Quoting::Bare) + ")";
    return L;
  }
  // Every function or none: a library without one of them is not used.
#define SHADOWCUBE_SDL_LOOKUP(Name)                                                             \
  L.Functions.Name = reinterpret_cast<decltype(L.Functions.Name)>(dlsym(Handle, "SDL_" #Name)); \
  if (!L.Functions.Name) {                                                                      \
    L.Error = std::string("cannot load SDL2: ") + kSdlLibraryName + " has no SDL_" #Name;       \
    dlclose(Handle);                                                                            \
    L.Functions = SdlLibrary{};                                                                 \
    return L;                                                                                   \
  }
  // For Quit this stores the address of "SDL_Quit" in Functions.Quit; on a miss the table is
  // emptied, since its pointers would dangle after dlclose.
  SHADOWCUBE_SDL_FUNCTIONS(SHADOWCUBE_SDL_LOOKUP)
#undef SHADOWCUBE_SDL_LOOKUP
  L.Ok = true;
  return L;
}

}  // namespace

const SdlLibrary* LoadSdlLibrary(std::string& Error) {
  static const Loaded L = Load();
  if (!L.Ok) {
    Error = L.Error;
    return nullptr;
  }
  // Points into the static, so callers must not free it; Error is left untouched on success.
  return &L.Functions;
}
