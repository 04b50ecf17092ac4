// User text inside a message is quoted so that the message stays one
// readable line, whatever bytes were typed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/shell/options.h"
#include "host/text/keylist.h"
#include "host/text/quote.h"

namespace {

TEST(Quote, EscapesControlsAndBadBytesPassesUtf8AndCutsBetweenCharacters) {
  const std::string E = "\xc3\xa9";  // e acute, two bytes
  struct Case {
    std::string In, Out;
  } const Cases[] = {
      {"Left", "'Left'"},
      {"", "''"},
      {"a\nb", "'a\\x0ab'"},
      {std::string("a\0b", 3), "'a\\x00b'"},
      {"\x1b[2J\x7f", "'\\x1b[2J\\x7f'"},
      // C1 controls, as UTF-8 (CSI is U+009B) and as bare bytes.
      {"\xc2\x9b"
       "2J \xc2\x80\xc2\x9f",
       "'\\xc2\\x9b2J \\xc2\\x80\\xc2\\x9f'"},
      {"\x9b"
       "2J",
       "'\\x9b2J'"},
      {"\xc2\xa0", "'\xc2\xa0'"},  // U+00A0, the first after them, passes
      // UTF-8 passes as it is, up to four bytes a character.
      {"caf" + E + " \xe2\x82\xac \xf0\x9f\x99\x82",
       "'caf" + E + " \xe2\x82\xac \xf0\x9f\x99\x82'"},
      // What is not UTF-8 is escaped byte by byte: a cut character, a
      // stray continuation, an overlong form, a surrogate, past U+10FFFF.
      {"a\xc3", "'a\\xc3'"},
      {"\xe2\x82z", "'\\xe2\\x82z'"},
      {"\x80\xbf", "'\\x80\\xbf'"},
      {"\xc0\xaf \xe0\x80\xaf", "'\\xc0\\xaf \\xe0\\x80\\xaf'"},
      {"\xed\xa0\x80", "'\\xed\\xa0\\x80'"},
      {"\xf4\x90\x80\x80 \xff", "'\\xf4\\x90\\x80\\x80 \\xff'"},
      // The quote mark and the backslash cannot pass for the end or an escape.
      {"it's \\x41", "'it\\'s \\\\x41'"},
      // Cut after 120 characters, never inside one.
      {std::string(130, 'x'), "'" + std::string(120, 'x') + "...'"},
      {std::string(119, 'x') + E + E, "'" + std::string(119, 'x') + E + "...'"},
      {std::string(120, 'x') + E, "'" + std::string(120, 'x') + "...'"},
  };
  for (const Case& c : Cases) EXPECT_EQ(Quote(c.In), c.Out) << c.In;
  // An error text of the system reads as prose: no quotes around it.
  EXPECT_EQ(Quote("No such file\x1b[m", Quoting::Bare), "No such file\\x1b[m");
  EXPECT_EQ(Quote("don't", Quoting::Bare), "don't");
}

// A path printed for use is never cut, and said plainly where nothing in it
// needs an escape.
TEST(Quote, APathIsQuotedWholeOnlyWhereItNeedsEscapes) {
  const std::string Long(130, 'x');
  EXPECT_EQ(Quote(Long + "\n", Quoting::Whole), "'" + Long + "\\x0a'");
  EXPECT_TRUE(NeedsNoEscapes("/home/me/a b/" + Long + "\xc3\xa9"));
  for (const char* Escaped : {"a\nb", "\xff", "it's", "a\\b", "\x1b[m"})
    EXPECT_FALSE(NeedsNoEscapes(Escaped)) << Escaped;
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
