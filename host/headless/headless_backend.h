// The null back end: shows nothing and has no keys of its own, so once the
// key list is used up the program reads Esc. Every test runs on it.
#pragma once

#include <memory>
#include <string>

#include "host/show/backend_settings.h"
#include "pc/backend.h"
#include "pc/keys.h"

class HeadlessBackend final : public Backend {
 public:
  void Show(const Frame&) override {}
  int NextKey() override { return kKeyEsc; }
};

// Opens as every back end does; it never fails.
std::unique_ptr<Backend> OpenHeadlessBackend(const BackendSettings& S, std::string& Error);
