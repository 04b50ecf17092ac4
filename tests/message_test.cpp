// User text inside a message is quoted so that the message stays one
// readable line, whatever bytes were typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/keylist.h"
#include "host/options.h"
#include "host/quote.h"

namespace {

TEST(Quote, EscapesControlCharactersAndCutsLongText) {
  struct Case {
    std::string In, Out;
  } const Cases[] = {
      {"Left", "'Left'"},
      {"", "''"},
      {"a\nb", "'a\\x0ab'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\x1b[2J\x7f", "'\\x1b[2J\\x7f'"},
      {"caf\xc3\xa9", "'caf\xc3\xa9'"},  // UTF-8 passes as it is
      {std::string(130, 'x'), "'" + std::string(120, 'x') + "...'"},
  };
  for (const Case& c : Cases) EXPECT_EQ(Quote(c.In), c.Out);
}

bool OneLine(const std::string& Message) {
  if (Message.empty()) return false;
  for (const char c : Message)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

// The key list that the command-line fuzz target first broke on: NUL bytes
// inside an item went into the message as they were.
TEST(Refusals, AreOneLineWhateverWasTyped) {
  const std::string Lists[] = {
      std::string("Left*\0\0\0003,enter", 15), "Left\nRight", "Up*\r9", "\x1b]0;title\x07", "9\n9",
  };
  for (const std::string& List : Lists) {
    std::vector<KeyItem> Items;
    std::string Error;
    EXPECT_FALSE(ParseKeyList(List, Items, Error));
    EXPECT_TRUE(OneLine(Error)) << Error;
  }
  const char* Argv[] = {"shadowcube", "--bogus\nline", nullptr};
  Options O;
  std::string Error;
  EXPECT_FALSE(ParseOptions(2, Argv, O, Error));
  EXPECT_EQ(Error, "unknown option '--bogus\\x0aline' (see --help)");
}

}  // namespace
