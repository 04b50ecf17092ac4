// Every reference view must come out byte for byte as the plain renderer drew
// it when tests/data/view_checksums.txt was made: the frame buffer, the
// screen depth buffer of each view, and the light buffer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/reset.h"
#include "fastpath/render_path.h"
#include "render_path_fixture.h"
#include "views.h"

namespace {

std::vector<std::string> ReadLines(const std::string& Path) {
  std::ifstream In(Path);
  std::vector<std::string> Lines;
  for (std::string L; std::getline(In, L);)
    if (!L.empty()) Lines.push_back(L);
  return Lines;
}

class ViewChecksums : public OnRenderPath {};

TEST_P(ViewChecksums, MatchTheCommittedList) {
  const std::vector<std::string> Expected =
      ReadLines(std::string(SHADOWCUBE_TEST_DATA_DIR) + "/view_checksums.txt");
  const std::vector<ViewCase> Views = ReferenceViews();
  ASSERT_EQ(Expected.size(), Views.size() + 1) << "the checksum list does not match the views";
  StartUp();
  EXPECT_EQ(LightBufferLine(), Expected[0]);
  for (std::size_t i = 0; i < Views.size(); ++i)
    EXPECT_EQ(ChecksumLine(Views[i]), Expected[i + 1]) << "view " << i;
}

INSTANTIATE_TEST_SUITE_P(AllPaths, ViewChecksums, testing::ValuesIn(kRenderPaths), PathName);

}  // namespace
