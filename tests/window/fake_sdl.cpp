// A stand-in for libSDL2-2.0.so.0 that says so when it is loaded and has
// none of SDL's functions: put first on LD_LIBRARY_PATH, it shows whether
// and when the program loads SDL2.
#include <cstdio>

__attribute__((constructor)) static void AnnounceLoading() {
  std::fputs("fake SDL2 loaded\n", stderr);
}
