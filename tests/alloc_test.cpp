// A turn allocates nothing: global operator new is replaced with one that
// counts, and the count is taken around turns of every render path.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "app/program.h"
#include "app/reset.h"
#include "fastpath/render_path.h"
#include "host/headless/headless_backend.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "render_path_fixture.h"

namespace {
bool Counting = false;
long Allocations = 0;
}  // namespace

// Both sides are replaced, malloc under new and free under delete; the
// compiler cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t Size) {
  if (Counting) ++Allocations;
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) { return operator new(Size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Arrows, Page Up/Down, +, -, Enter: every key of the table, each a turn.
constexpr int kKeys[] = {
    0, kScanLeft, 0, kScanLeft, 0,        kScanRight, 0,         kScanPageUp, 0,      kScanPageDown,
    0, kScanUp,   0, kScanDown, kKeyPlus, kKeyMinus,  kKeyEnter, 0,           kScanUp};
int Next = 0;
int KeyFromList(void*) { return Next < static_cast<int>(std::size(kKeys)) ? kKeys[Next++] : -1; }

class NoAllocation : public testing::TestWithParam<RenderPath> {};

TEST_P(NoAllocation, DuringTurns) {
  if (!RenderPathAvailable(GetParam())) GTEST_SKIP() << "not supported by this machine";
  ResetAllState();
  SetRenderPath(GetParam());
  HeadlessBackend Headless;
  SetConsoleBackend(&Headless);
  SetKeySource(KeyFromList, nullptr);
  Next = 0;
  StartUp();
  long PerTurn[std::size(kKeys)] = {};
  for (std::size_t t = 0; t < std::size(kKeys); ++t) {
    Allocations = 0;
    Counting = true;
    Turn(getch);
    Counting = false;
    PerTurn[t] = Allocations;
  }
  for (std::size_t t = 0; t < std::size(kKeys); ++t) EXPECT_EQ(PerTurn[t], 0) << "turn " << t;
  SetRenderPath(BestRenderPath());
  ResetAllState();
}

// The counter itself works: an allocation in the window is seen.
int* volatile Escaped;  // keeps the compiler from leaving the allocation out

TEST(NoAllocationCounter, SeesAnAllocation) {
  Allocations = 0;
  Counting = true;
  Escaped = new int(7);
  Counting = false;
  delete Escaped;
  EXPECT_EQ(Allocations, 1);
}

INSTANTIATE_TEST_SUITE_P(AllPaths, NoAllocation, testing::ValuesIn(kRenderPaths), PathName);

}  // namespace
