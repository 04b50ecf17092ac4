// The soak: the whole program on the headless back end, fed a long stream of
// random key codes. It must end normally once the stream is used up, draw
// nothing outside the image window at any view, keep its polygon lists
// sound, draw one view in eight exactly as the plain path draws it (the
// frame and the depth buffer, byte for byte), and not grow: no allocation at
// all while it runs, and a resident size that stays where the first views
// left it.
//
//   shadowcube_soak --keys N --seed S    (defaults: 200000 keys, seed 1)
//
// Half of the codes are drawn from the nine that change the view, so the
// viewer wanders far (the focal length is never reset); the other half are
// any code but Esc, which would end the run early.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "check/invariants.h"
#include "check/reference_check.h"
#include "host/headless/headless_backend.h"
#include "pc/console.h"
#include "pc/keys.h"
#include "pc/vga.h"

namespace {

std::atomic<long> Allocations{0};

long KeyCount = 200000;
unsigned Seed = 1;

// Views drawn again on the plain path, the first and every eighth after it.
// The plain path takes about 2.5 ms a view in the release build, over ten
// times the default path: one view in eight about doubles the soak's time.
constexpr long kCompareEvery = 8;
reference_check::PlainRedraw Reference;

// Resident pages, read without allocating.
long ResidentPages() {
  const int fd = open("/proc/self/statm", O_RDONLY);
  if (fd < 0) return -1;
  char Text[128] = {};
  const ssize_t n = read(fd, Text, sizeof Text - 1);
  close(fd);
  if (n <= 0) return -1;
  const char* p = std::strchr(Text, ' ');
  return p ? std::strtol(p + 1, nullptr, 10) : -1;
}

struct Soak {
  long Left;
  std::uint64_t State;
  long Views = 0;
  long AllocationsAtStart = 0;
  long PagesAfterWarmUp = -1;
  long PagesAtEnd = -1;
  std::string Fault;                // the first fault seen, if any
  std::vector<std::uint8_t> Codes;  // every code handed out, room for all made at start
  reference_check::ViewParams Start{};

  int Next() {
    if (Left == 0) return -1;
    --Left;
    static constexpr int kViewKeys[] = {kKeyEnter, kKeyPlus,   kKeyMinus,   kScanUp,      kScanDown,
                                        kScanLeft, kScanRight, kScanPageUp, kScanPageDown};
    while (true) {
      // xorshift64*: cheap, allocation-free and the same on every machine.
      State ^= State >> 12;
      State ^= State << 25;
      State ^= State >> 27;
      const std::uint64_t r = (State * 2685821657736338717ULL) >> 32;
      const int Code = (r & 1) ? kViewKeys[(r >> 1) % 9] : static_cast<int>((r >> 1) & 0xFF);
      if (Code != kKeyEsc) {
        Codes.push_back(static_cast<std::uint8_t>(Code));
        return Code;
      }
    }
  }
};

int NextCode(void* Context) { return static_cast<Soak*>(Context)->Next(); }

bool CheckView(const Frame&, int, void* Context) {
  auto& S = *static_cast<Soak*>(Context);
  if (++S.Views == 1000) S.PagesAfterWarmUp = ResidentPages();
  if (S.Views == 1) S.Start = reference_check::ViewParams::Now();
  if (S.Fault.empty()) {
    // Building a message allocates, but only once something is wrong.
    S.Fault = invariants::OutsideWindowFault();
    if (S.Fault.empty()) S.Fault = invariants::DepthClipFault(ICSmin, ICSmax, 19);
    if (!S.Fault.empty()) S.Fault = "view " + std::to_string(S.Views) + ": " + S.Fault;
  }
  // The keys that led here: every code handed out but this getch's own.
  if (S.Fault.empty() && (S.Views - 1) % kCompareEvery == 0 && !Reference.Matches())
    S.Fault = reference_check::MismatchMessage(
        "seed " + std::to_string(Seed), S.Views, Reference, S.Codes.data(),
        static_cast<std::size_t>(S.Views - 1), S.Start,
        "soak-seed" + std::to_string(Seed) + "-view" + std::to_string(S.Views));
  return S.Fault.empty();  // the first fault ends the run, as Esc would
}

TEST(Soak, RandomKeysEndNormallyDrawInsideTheWindowAndDoNotGrow) {
  ResetAllState();
  HeadlessBackend Headless;
  Soak S{KeyCount, 0x9E3779B97F4A7C15ULL ^ Seed, 0, 0, -1, -1, "", {}, {}};
  S.Codes.reserve(static_cast<std::size_t>(KeyCount));
  SetConsoleBackend(&Headless);
  SetKeySource(NextCode, &S);
  SetFrameObserver(CheckView, &S);
  S.AllocationsAtStart = Allocations.load();
  RunProgram();
  const long Allocated = Allocations.load() - S.AllocationsAtStart;
  S.PagesAtEnd = ResidentPages();
  ResetConsole();

  ASSERT_TRUE(S.Fault.empty()) << S.Fault;
  std::printf(
      "%ld views, %ld of them drawn again on the plain path, %ld the same as the view "
      "compared before\n",
      S.Views, Reference.Redrawn(), Reference.Repeated());
  // One view per code, and one more that read Esc from the back end.
  EXPECT_EQ(S.Views, KeyCount + 1);
  EXPECT_EQ(VideoMode, kModeText);
  EXPECT_EQ(invariants::OutsideWindowFault(), "");
  EXPECT_EQ(Allocated, 0) << "the frame loop allocated";
#ifndef __SANITIZE_ADDRESS__
  // Everything the loop touches is static, so the resident size stays put
  // (a few pages of slack). Under AddressSanitizer it does not: the fake
  // stacks that catch use after return are touched a little more,
  // view after view, up to a bound; there the count of allocations above
  // is the check.
  ASSERT_GT(S.PagesAfterWarmUp, 0);
  EXPECT_LE(S.PagesAtEnd - S.PagesAfterWarmUp, 16)
      << "resident size grew from " << S.PagesAfterWarmUp << " to " << S.PagesAtEnd << " pages";
#endif
}

}  // namespace

// Counting replacements of the global allocation functions. GCC takes the
// free() in a replaced operator delete for a mismatch; it is not one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t Size) {
  ++Allocations;
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t Size) {
  ++Allocations;
  if (void* p = std::malloc(Size ? Size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string Flag = argv[i];
    if (Flag == "--keys") {
      KeyCount = std::strtol(argv[i + 1], nullptr, 10);
    } else if (Flag == "--seed") {
      Seed = static_cast<unsigned>(std::strtoul(argv[i + 1], nullptr, 10));
    } else {
      std::fprintf(stderr, "usage: shadowcube_soak [--keys N] [--seed S]\n");
      return 2;
    }
  }
  return RUN_ALL_TESTS();
}
