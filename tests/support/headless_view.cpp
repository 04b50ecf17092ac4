#include "support/headless_view.h"

#include <stdlib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "host/png_writer.h"
#include "support/child_process.h"

namespace fs = std::filesystem;

KeptFrame HeadlessView(const std::string& Keys) {
  KeptFrame K;
  char Template[] = "/tmp/shadowcube-view-XXXXXX";
  if (!::mkdtemp(Template)) {
    ADD_FAILURE() << "no folder for the headless view";
    return K;
  }
  const fs::path Dir = Template;
  const std::string Png = (Dir / "view.png").string();
  std::vector<std::string> Argv{SHADOWCUBE_PROGRAM, "--headless", "--screenshot", Png};
  if (!Keys.empty()) Argv.insert(Argv.end(), {"--keys", Keys});
  EXPECT_EQ(RunCommand(Argv).Status, 0) << "headless run with --keys '" << Keys << "'";
  std::string Error;
  EXPECT_TRUE(ReadFramePng(Png, K.Pixels, K.Palette, Error)) << Error;
  std::error_code Ignored;
  fs::remove_all(Dir, Ignored);
  return K;
}
