// Arbitrary command lines (the input split into arguments at NUL bytes) and
// arbitrary key lists. A bad one gets a single-line message and nothing
// else; a good one gives options within their ranges, and a parsed key list
// written out again parses to the same items, hands out exactly the codes
// it promises, and those codes folded into a list give them back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "host/shell/options.h"
#include "host/text/keylist.h"
#include "pc/keys.h"

namespace {

void RequireOneLine(const std::string& Error) {
  Require(!Error.empty(), "a refusal comes with a message");
  for (const char c : Error)
    Require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f,
            "the message is one printable line");
}

bool SameItems(const std::vector<KeyItem>& A, const std::vector<KeyItem>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (A[i].Count != B[i].Count || A[i].Repeat != B[i].Repeat || A[i].Codes[0] != B[i].Codes[0])
      return false;
    if (A[i].Count == 2 && A[i].Codes[1] != B[i].Codes[1]) return false;
  }
  return true;
}

// Writes the items back: one-code keys as their codes, the keys without a
// character by name, each with its repeat count.
std::string Spell(const std::vector<KeyItem>& Items) {
  std::string Text;
  for (const KeyItem& k : Items) {
    if (!Text.empty()) Text += ',';
    if (k.Count == 1) {
      Text += std::to_string(k.Codes[0]);
    } else {
      switch (k.Codes[1]) {
        case kScanLeft: Text += "Left"; break;
        case kScanRight: Text += "Right"; break;
        case kScanUp: Text += "Up"; break;
        case kScanDown: Text += "Down"; break;
        case kScanPageUp: Text += "PageUp"; break;
        default: Text += "PageDown"; break;
      }
    }
    if (k.Repeat != 1) Text += "*" + std::to_string(k.Repeat);
  }
  return Text;
}

void KeyListCase(std::string_view List) {
  std::vector<KeyItem> Items;
  std::string Error;
  if (!ParseKeyList(List, Items, Error)) {
    RequireOneLine(Error);
    return;
  }
  std::uint64_t Promised = 0;
  for (const KeyItem& k : Items) {
    Require(k.Count == 1 || (k.Count == 2 && k.Codes[0] == 0), "one code, or 0 and a scan code");
    Require(k.Repeat >= 1 && k.Repeat <= kMaxRepeat, "repeat count 1 to 100000");
    Promised += static_cast<std::uint64_t>(k.Count) * k.Repeat;
  }
  std::vector<KeyItem> Again;
  Require(ParseKeyList(Spell(Items), Again, Error) && SameItems(Items, Again),
          "a parsed key list written out parses to the same items");

  // Hands out every promised code and then -1, when that is few enough to
  // walk through here.
  if (Promised > 1000000) return;
  KeyCursor Cursor(Items);
  std::vector<std::uint8_t> Codes;
  for (std::uint64_t i = 0; i < Promised; ++i) {
    const int Code = Cursor.Next();
    Require(Code >= 0 && Code <= 255, "every code 0 to 255");
    Codes.push_back(static_cast<std::uint8_t>(Code));
  }
  Require(Cursor.Next() == -1 && Cursor.Next() == -1, "-1 once the list is used up");

  // The codes folded into a list (as the web page's address has them)
  // give the same codes again.
  Require(ParseKeyList(FormatKeyList(Codes.data(), Codes.size()), Again, Error),
          "a folded list parses");
  KeyCursor Folded(Again);
  for (const std::uint8_t Code : Codes) Require(Folded.Next() == Code, "the folded list's codes");
  Require(Folded.Next() == -1, "and no more");
}

void CommandLineCase(const std::uint8_t* Data, std::size_t Size) {
  std::vector<std::string> Args{"shadowcube"};
  std::string Current;
  for (std::size_t i = 0; i < Size && Args.size() < 64; ++i) {
    if (Data[i] == 0) {
      Args.push_back(Current);
      Current.clear();
    } else {
      Current += static_cast<char>(Data[i]);
    }
  }
  if (Args.size() < 64) Args.push_back(Current);
  std::vector<const char*> Argv;
  for (const std::string& a : Args) Argv.push_back(a.c_str());
  Argv.push_back(nullptr);

  Options O;
  std::string Error;
  if (!ParseOptions(static_cast<int>(Args.size()), Argv.data(), O, Error)) {
    RequireOneLine(Error);
    return;
  }
  Require(O.Scale >= 0 && O.Scale <= 16, "scale 0 (fit) or 1 to 16");
  Require(O.GifDelayMs >= kGifDelayMinMs && O.GifDelayMs <= kGifDelayMaxMs,
          "GIF delay 20 to 10000 ms");
  for (const KeyItem& k : O.Keys)
    Require(k.Repeat >= 1 && k.Repeat <= kMaxRepeat, "repeat count 1 to 100000");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  // The first byte chooses: a whole command line, or the rest as a key list.
  if (Data[0] & 1)
    KeyListCase(std::string_view(reinterpret_cast<const char*>(Data + 1), Size - 1));
  else
    CommandLineCase(Data + 1, Size - 1);
  return 0;
}
