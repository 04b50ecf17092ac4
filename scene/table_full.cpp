#include "scene/table_full.h"

#include <cstdio>
#include <cstdlib>

namespace {

TableFullHandler Handler = nullptr;

}  // namespace

void SetTableFullHandler(TableFullHandler H) { Handler = H; }

void TableFull(const char* Table, int Capacity, const char* Items) {
  char Line[160];
  std::snprintf(Line, sizeof Line, "shadowcube: %s is full: more than %d %s", Table, Capacity,
                Items);
  if (Handler != nullptr) Handler(Line);
  std::fprintf(stderr, "%s\n", Line);
  std::exit(kTableFullStatus);
}
