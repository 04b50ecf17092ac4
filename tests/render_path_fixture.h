// A test on the render path of its parameter, from the program's initial
// state, and skipped where the machine runs no such path.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "app/reset.h"
#include "fastpath/render_path.h"

class OnRenderPath : public testing::TestWithParam<RenderPath> {
 protected:
  void SetUp() override {
    if (!RenderPathAvailable(GetParam())) GTEST_SKIP() << "not supported by this machine";
    ResetAllState();
    SetRenderPath(GetParam());
  }
  void TearDown() override {
    SetRenderPath(BestRenderPath());
    ResetAllState();
  }
};

// A parameterised suite's test names, by the path: ".../Avx2".
inline std::string PathName(const testing::TestParamInfo<RenderPath>& Info) {
  return RenderPathName(Info.param);
}
