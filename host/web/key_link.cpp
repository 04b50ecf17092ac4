#include "host/web/key_link.h"

#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "host/text/keylist.h"
#include "pc/console.h"
#include "pc/keys.h"

namespace {

// The views of a list are passed over, not drawn, so a long one opens at
// once; but each code read is kept (for the address) and turned: ten
// million codes, four days of a key held down, take a second and 10 MB.
constexpr std::uint64_t kMostCodes = 10'000'000;

KeyCursor Linked{{}};
std::deque<int> Ahead;  // codes of Linked read ahead, in order
std::string LinkError;
std::vector<std::uint8_t> Read;
std::string Folded;

bool LogKey(const Frame&, int Key, void*) {
  Read.push_back(static_cast<std::uint8_t>(Key));
  return true;
}

int NextLinked() {
  if (Ahead.empty()) return Linked.Next();
  const int Code = Ahead.front();
  Ahead.pop_front();
  return Code;
}

}  // namespace

std::uint64_t PassOverLinkedKeys() {
  std::uint64_t Passed = 0;
  int Code = NextLinked();
  int Next = -1;
  // A code is passed over when another follows it that is not an Esc: the
  // view before an Esc is the one shown at the end, drawn.
  while (Code >= 0 && Code != kKeyEsc && (Next = NextLinked()) >= 0 && Next != kKeyEsc) {
    ApplyKey(Code);
    Read.push_back(static_cast<std::uint8_t>(Code));
    ++Passed;
    Code = Next;
    Next = -1;
  }
  for (const int Kept : {Next, Code})
    if (Kept >= 0) Ahead.push_front(Kept);
  return Passed;
}

void StartKeyLog() {
  Read.clear();
  SetFrameObserver(LogKey, nullptr);
}

extern "C" {

EMSCRIPTEN_KEEPALIVE int shadowcube_link_keys(const char* List, int Length) {
  std::vector<KeyItem> Items;
  LinkError.clear();
  if (!ParseKeyList(std::string_view(List, Length > 0 ? static_cast<std::size_t>(Length) : 0),
                    Items, LinkError))
    return 0;
  std::uint64_t Codes = 0;
  for (const KeyItem& k : Items) Codes += std::uint64_t{k.Count} * k.Repeat;
  if (Codes > kMostCodes) {
    LinkError = "the key list gives " + std::to_string(Codes) + " key codes; the page takes " +
                std::to_string(kMostCodes) + " at most";
    return 0;
  }
  Linked = KeyCursor(std::move(Items));
  Ahead.clear();
  return 1;
}

EMSCRIPTEN_KEEPALIVE const char* shadowcube_link_error() { return LinkError.c_str(); }

EMSCRIPTEN_KEEPALIVE int shadowcube_linked_key() { return NextLinked(); }

EMSCRIPTEN_KEEPALIVE const char* shadowcube_keys_read() {
  Folded = FormatKeyList(Read.data(), Read.size());
  return Folded.c_str();
}

}  // extern "C"
