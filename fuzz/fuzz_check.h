// The one way a fuzz target reports a broken rule: a line naming it on
// stderr, then abort(), which libFuzzer records as a crash with its input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

inline void Require(bool Holds, const char* Rule) {
  if (Holds) return;
  std::fprintf(stderr, "broken rule: %s\n", Rule);
  std::abort();
}

// For checks that return "" when sound and a description otherwise.
inline void RequireSound(const std::string& Fault) {
  if (Fault.empty()) return;
  std::fprintf(stderr, "broken rule: %s\n", Fault.c_str());
  std::abort();
}
