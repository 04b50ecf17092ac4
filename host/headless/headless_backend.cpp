#include "host/headless/headless_backend.h"

std::unique_ptr<Backend> OpenHeadlessBackend(const BackendSettings&, std::string&) {
  return std::make_unique<HeadlessBackend>();
}
