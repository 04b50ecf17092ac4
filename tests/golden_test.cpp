// The picture, byte for byte: a few views after keys, compared with indexed
// PNGs kept in tests/golden/. On a mismatch the actual frame and a diff image
// (white where they agree, red where they differ) are written into the
// test's working folder (build/<preset>/tests/) as golden-NAME-actual.png and
// golden-NAME-diff.png. scripts/update-goldens rewrites the goldens on
// purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>

#include "host/files/png_writer.h"
#include "pc/vga.h"
#include "support.h"

namespace {

struct View {
  const char* Name;
  const char* Keys;
};

const View kViews[] = {
    {"default", ""},
    {"orbit", "Left*9"},
    {"over-the-pole", "PageUp*8"},
    {"below", "PageDown*9"},
    {"near", "Up*10"},
    {"near-side", "Up*10,Left*6"},
    {"inside-cube", "Up*27"},
    {"far", "Down*25"},
    {"long-focus", "Plus*30"},
    {"short-focus", "Minus*12"},
    {"turned", "Right*14,PageDown*2,Down*5"},
};

void PrintTo(const View& V, std::ostream* Os) { *Os << V.Name; }

class Golden : public Fresh, public testing::WithParamInterface<View> {};

TEST_P(Golden, FrameMatches) {
  const View& v = GetParam();
  DrawViewAfter(KeyCodes(v.Keys));
  const Frame actual{FrameBuffer, PaletteRegisters};
  const std::string path = std::string(SHADOWCUBE_GOLDEN_DIR) + "/" + v.Name + ".png";
  std::string error;
  if (std::getenv("SHADOWCUBE_UPDATE_GOLDENS")) {
    ASSERT_TRUE(WriteFramePng(path, actual, error)) << error;
    GTEST_SKIP() << "rewrote " << path;
  }
  unsigned char pixels[kScreenPixels], palette[256][3];
  ASSERT_TRUE(ReadFramePng(path, pixels, palette, error)) << error;
  EXPECT_EQ(std::memcmp(palette, PaletteRegisters, sizeof palette), 0) << "palette differs";
  int differing = 0;
  unsigned char diff[kScreenPixels];
  for (int i = 0; i < kScreenPixels; ++i) {
    diff[i] = pixels[i] == FrameBuffer[i] ? 63 : 127;
    differing += pixels[i] != FrameBuffer[i];
  }
  const std::string stem = std::string("golden-") + v.Name;
  if (differing) {
    WriteFramePng(stem + "-actual.png", actual, error);
    WriteFramePng(stem + "-diff.png", Frame{diff, PaletteRegisters}, error);
  }
  EXPECT_EQ(differing, 0) << differing << " pixels differ from " << path << "; see " << stem
                          << "-actual.png and " << stem << "-diff.png in the test's folder";
}

INSTANTIATE_TEST_SUITE_P(Views, Golden, testing::ValuesIn(kViews), [](const auto& Info) {
  std::string n = Info.param.Name;
  for (char& c : n)
    if (c == '-') c = '_';
  return n;
});

}  // namespace
