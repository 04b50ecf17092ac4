// The --keys list: comma-separated key names or decimal codes, each
// optionally repeated with *N.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct KeyItem {
  std::uint8_t Codes[2];  // a key without a character is 0 then its scan code
  std::uint8_t Count;     // 1 or 2 codes
  std::uint32_t Repeat;   // 1..100000
};

inline constexpr std::uint32_t kMaxRepeat = 100000;

// Parses List into Items. On a bad item returns false with a message that
// names it.
bool ParseKeyList(std::string_view List, std::vector<KeyItem>& Items, std::string& Error);

// The other way: a list that ParseKeyList reads back as Codes[0..Count).
// A key's codes (0 and a scan code, or a character) are written as its
// name, any other code as its number, and a run of one item as ITEM*N.
std::string FormatKeyList(const std::uint8_t* Codes, std::size_t Count);

// The views a headless run of the list shows: one for each code read, up
// to and including the first Esc, or for every code and then the Esc read
// after them.
std::uint64_t HeadlessViews(const std::vector<KeyItem>& Items);

// Hands out the codes of a parsed list one at a time.
class KeyCursor {
 public:
  explicit KeyCursor(std::vector<KeyItem> Items) : Items_(std::move(Items)) {}
  // The next code, or -1 once the list is used up.
  int Next();

 private:
  std::vector<KeyItem> Items_;
  std::size_t Item_ = 0;
  std::uint32_t Round_ = 0;
  std::uint8_t Code_ = 0;
};
