#include "host/text/keylist.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "host/text/quote.h"
#include "pc/keys.h"

namespace {

struct NamedKey {
  std::string_view Name;
  std::uint8_t Codes[2];
  std::uint8_t Count;
};

constexpr NamedKey kNames[] = {
    {"Left", {kExtendedKey, kScanLeft}, 2},
    {"Right", {kExtendedKey, kScanRight}, 2},
    {"Up", {kExtendedKey, kScanUp}, 2},
    {"Down", {kExtendedKey, kScanDown}, 2},
    {"PageUp", {kExtendedKey, kScanPageUp}, 2},
    {"PageDown", {kExtendedKey, kScanPageDown}, 2},
    {"Enter", {kKeyEnter}, 1},
    {"Esc", {kKeyEsc}, 1},
    {"Plus", {kKeyPlus}, 1},
    {"Minus", {kKeyMinus}, 1},
};

bool ParseNumber(std::string_view Text, std::uint32_t Max, std::uint32_t& Value) {
  if (Text.empty() || Text.size() > 6) return false;
  if (!std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  const auto [end, ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return ec == std::errc() && end == Text.data() + Text.size() && Value <= Max;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  const auto Lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](char x, char y) { return Lower(x) == Lower(y); });
}

bool ParseItem(std::string_view Item, KeyItem& Out, std::string& Error) {
  std::string_view Key = Item;
  Out.Repeat = 1;
  if (const auto star = Item.find('*'); star != std::string_view::npos) {
    Key = Item.substr(0, star);
    const std::string_view Count = Item.substr(star + 1);
    if (!ParseNumber(Count, kMaxRepeat, Out.Repeat) || Out.Repeat < 1) {
      Error = "bad repeat count in key item " + Quote(Item) + " (must be 1 to " +
              std::to_string(kMaxRepeat) + ")";
      return false;
    }
  }
  std::uint32_t Code = 0;
  if (!Key.empty() && std::isdigit(static_cast<unsigned char>(Key[0]))) {
    if (!ParseNumber(Key, 255, Code)) {
      Error = "bad key code in key item " + Quote(Item) + " (must be 0 to 255)";
      return false;
    }
    Out.Codes[0] = static_cast<std::uint8_t>(Code);
    Out.Codes[1] = 0;
    Out.Count = 1;
    return true;
  }
  for (const NamedKey& k : kNames) {
    if (SameIgnoringCase(k.Name, Key)) {
      Out.Codes[0] = k.Codes[0];
      Out.Codes[1] = k.Codes[1];
      Out.Count = k.Count;
      return true;
    }
  }
  Error = "unknown key " + Quote(Key) +
          " in key list (use Left, Right, Up, Down, "
          "PageUp, PageDown, Enter, Esc, Plus, Minus or a code 0 to 255)";
  return false;
}

}  // namespace

bool ParseKeyList(std::string_view List, std::vector<KeyItem>& Items, std::string& Error) {
  Items.clear();
  if (List.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = List.find(',', start);
    const std::string_view Item = List.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    if (Item.empty()) {
      Error = "empty item in key list " + Quote(List);
      return false;
    }
    KeyItem k{};
    if (!ParseItem(Item, k, Error)) return false;
    Items.push_back(k);
    if (comma == std::string_view::npos) return true;
    start = comma + 1;
  }
}

std::string FormatKeyList(const std::uint8_t* Codes, std::size_t Count) {
  std::string Out;
  std::string Item, Last;
  std::uint32_t Run = 0;
  const auto Flush = [&] {
    if (Run == 0) return;
    if (!Out.empty()) Out += ',';
    Out += Last;
    if (Run > 1) Out += '*' + std::to_string(Run);
  };
  for (std::size_t i = 0; i < Count;) {
    Item.clear();
    for (const NamedKey& Key : kNames) {
      if (i + Key.Count <= Count && Codes[i] == Key.Codes[0] &&
          (Key.Count == 1 || Codes[i + 1] == Key.Codes[1])) {
        Item = Key.Name;
        i += Key.Count;
        break;
      }
    }
    if (Item.empty()) Item = std::to_string(Codes[i++]);
    if (Item == Last && Run < kMaxRepeat) {
      ++Run;
      continue;
    }
    Flush();
    Last = Item;
    Run = 1;
  }
  Flush();
  return Out;
}

std::uint64_t HeadlessViews(const std::vector<KeyItem>& Items) {
  std::uint64_t Codes = 0;
  for (const KeyItem& k : Items) {
    for (int c = 0; c < k.Count; ++c)
      if (k.Codes[c] == kKeyEsc) return Codes + static_cast<std::uint64_t>(c) + 1;
    Codes += static_cast<std::uint64_t>(k.Count) * k.Repeat;
  }
  return Codes + 1;
}

int KeyCursor::Next() {
  while (Item_ < Items_.size()) {
    const KeyItem& k = Items_[Item_];
    if (Round_ < k.Repeat) {
      const int code = k.Codes[Code_];
      if (++Code_ == k.Count) {
        Code_ = 0;
        ++Round_;
      }
      return code;
    }
    ++Item_;
    Round_ = 0;
    Code_ = 0;
  }
  return -1;
}
