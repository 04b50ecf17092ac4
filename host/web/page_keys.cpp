#include "host/web/page_keys.h"

#include "pc/keys.h"

namespace {

struct NamedKey {
  std::string_view Name;
  PageKey Means;
};

constexpr PageKey Extended(int Scan) {
  return {PageKeyRole::Deliver, {kExtendedKey, static_cast<std::uint8_t>(Scan)}, 2};
}
constexpr PageKey Char(int Code) {
  return {PageKeyRole::Deliver, {static_cast<std::uint8_t>(Code), 0}, 1};
}
constexpr PageKey Role(PageKeyRole R) { return {R, {0, 0}, 0}; }

// The keys without a character that the program reads, and Enter and Esc,
// whose KeyboardEvent.key is a name too.
constexpr NamedKey kNamed[] = {
    {"ArrowUp", Extended(kScanUp)},     {"ArrowDown", Extended(kScanDown)},
    {"ArrowLeft", Extended(kScanLeft)}, {"ArrowRight", Extended(kScanRight)},
    {"PageUp", Extended(kScanPageUp)},  {"PageDown", Extended(kScanPageDown)},
    {"Enter", Char(kKeyEnter)},         {"NumpadEnter", Char(kKeyEnter)},
    {"Escape", Char(kKeyEsc)},
};

const PageKey* Named(std::string_view Name) {
  for (const NamedKey& K : kNamed)
    if (K.Name == Name) return &K.Means;
  return nullptr;
}

}  // namespace

PageKey PageKeyDown(std::string_view Code, std::string_view Key, bool Held, PageKeySource From) {
  if (Held) return {};
  if (Code == "F2") return Role(PageKeyRole::ShowDepth);
  if (Code == "F3") return Role(PageKeyRole::ShowLight);
  if (Code == "F4") return Role(PageKeyRole::Inspect);
  if (From == PageKeySource::Keyboard) {
    if (Code == "F1" || Key == "?") return Role(PageKeyRole::Help);
    if (Code == "Escape" || Key == "Escape") return Role(PageKeyRole::Escape);
  }
  if (const PageKey* K = Named(Code)) return *K;
  // The keypad's arrows with Num Lock off, and on-screen keyboards that give
  // no code, name the key only in Key.
  if (Code.empty() || Code.starts_with("Numpad"))
    if (const PageKey* K = Named(Key)) return *K;
  // A printable ASCII character as its code; other characters are dropped.
  if (Key.size() == 1 && Key[0] >= ' ' && Key[0] <= '~') return Char(Key[0]);
  return {};
}
