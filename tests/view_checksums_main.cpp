// Prints the checksum list of the reference views; its output is
// tests/data/view_checksums.txt. Regenerate only when a change of the
// pictures is intended:
//   build/release/tests/view_checksums > tests/data/view_checksums.txt
#include <cstdio>

#include "app/program.h"
#include "views.h"

int main() {
  StartUp();
  std::printf("%s\n", LightBufferLine().c_str());
  for (const ViewCase& V : ReferenceViews()) std::printf("%s\n", ChecksumLine(V).c_str());
  return 0;
}
