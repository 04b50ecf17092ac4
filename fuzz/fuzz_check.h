// The one way a fuzz target reports a broken rule: a line naming it on
// stderr, then abort(), which libFuzzer records as a crash with its input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "scene/table_full.h"

inline void Require(bool Holds, const char* Rule) {
  if (Holds) return;
  std::fprintf(stderr, "broken rule: %s\n", Rule);
  std::abort();
}

// A figure that fills one of the program's tables stops the program
// (scene/table_full.h). To a fuzz target that is one more input, not a
// crash: Body runs with the stop turned into an exception, and the result
// is false when the stop was reached (the tables then hold nothing to check).
struct TableFilled {};
template <class Body>
bool UnlessATableFills(Body&& B) {
  SetTableFullHandler([](const char*) { throw TableFilled{}; });
  bool Finished = true;
  try {
    B();
  } catch (const TableFilled&) {
    Finished = false;
  }
  SetTableFullHandler(nullptr);
  return Finished;
}

// For checks that return "" when sound and a description otherwise.
inline void RequireSound(const std::string& Fault) {
  if (Fault.empty()) return;
  std::fprintf(stderr, "broken rule: %s\n", Fault.c_str());
  std::abort();
}
