#include "host/web/key_link.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/text/keylist.h"
#include "pc/console.h"

namespace {

// A list with more codes than the largest single item (Left*100000) is
// refused: the page would draw every one of its views before it answers.
constexpr std::uint64_t kMostCodes = 2 * kMaxRepeat;

KeyCursor Linked{{}};
std::string LinkError;
std::vector<std::uint8_t> Read;
std::string Folded;

bool LogKey(const Frame&, int Key, void*) {
  Read.push_back(static_cast<std::uint8_t>(Key));
  return true;
}

}  // namespace

void StartKeyLog() {
  Read.clear();
  SetFrameObserver(LogKey, nullptr);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int shadowcube_link_keys(const char* List) {
  std::vector<KeyItem> Items;
  LinkError.clear();
  if (!ParseKeyList(List, Items, LinkError)) return 0;
  std::uint64_t Codes = 0;
  for (const KeyItem& k : Items) Codes += std::uint64_t{k.Count} * k.Repeat;
  if (Codes > kMostCodes) {
    LinkError = "the key list gives " + std::to_string(Codes) + " key codes; the page takes " +
                std::to_string(kMostCodes) + " at most";
    return 0;
  }
  Linked = KeyCursor(std::move(Items));
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_link_error() { return LinkError.c_str(); }

EMSCRIPTEN_KEEPALIVE int shadowcube_linked_key() { return Linked.Next(); }

EMSCRIPTEN_KEEPALIVE const char* shadowcube_keys_read() {
  Folded = FormatKeyList(Read.data(), Read.size());
  return Folded.c_str();
}

}  // extern "C"
