// Xlib's functions, looked up by name in the libX11 that SDL's X11 driver
// uses (opened once and kept): the program links no X library of its own.
#pragma once

// The function Name of libX11 as a Fn, or nullptr where libX11 or the
// function is missing (an older libX11 lacks the newer calls).
void* XlibSymbol(const char* Name);

template <class Fn>
Fn XlibFunction(const char* Name) {
  return reinterpret_cast<Fn>(XlibSymbol(Name));
}
