/*
 * Compares the exact output of text::quoteName, text::quoteValue and text::oneConsoleLine with
 * tables of awkward input. Control bytes and malformed UTF-8 must come out as visible escapes,
 * while well-formed characters stay readable. The calls share no state, so cases can be added in
 * any order.
 */
#include "text/quoted.h"

#include <gtest/gtest.h>

#include <string>

namespace armorpen::platform {
namespace {

TEST(QuotedTest, NothingBreaksOrSteersTheConsoleLine) {
  // The NUL case passes its length, 5, because a plain literal would end at the NUL.
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"/tmp/sheets.txt", "\"/tmp/sheets.txt\""},
      {"", "\"\""},
      {"a\nb", "\"a\\nb\""},
      {"tab\there\r", "\"tab\\there\\r\""},
      {"say \"hi\" \\ there", "\"say \\\"hi\\\" \\\\ there\""},
      {"\x1b[2J", "\"\\x1B[2J\""},
      {std::string("nul\0x", 5), "\"nul\\x00x\""},
      {"\x7f", "\"\\x7F\""},
      {"caf\xc3\xa9 \xe2\x82\xac", "\"caf\xc3\xa9 \xe2\x82\xac\""},  // UTF-8 stays
      {"\xc2\x9b" "2J", "\"\\xC2\\x9B2J\""},                          // C1 control (CSI)
      {"\xff\xc3", "\"\\xFF\\xC3\""},                                 // not UTF-8
      {"\xed\xa0\x80", "\"\\xED\\xA0\\x80\""},                        // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::quoteName(c.text), c.quoted) << c.quoted;
  }
}

TEST(QuotedTest, ALongValueIsCutAtACharacterEnd) {
  // The limit counts bytes before escaping: five of the six line ends are kept, though they print
  // as ten characters.
  const struct {
    std::string text;
    std::string quoted;
  } cases[] = {
      {"a4", "\"a4\""},
      {"abcde", "\"abcde\""},
      {"abcdef", "\"abcde\"... (6 bytes)"},
      {"abcd\xc3\xa9", "\"abcd\"... (6 bytes)"},  // not through the é
      {"\n\n\n\n\n\n", "\"\\n\\n\\n\\n\\n\"... (6 bytes)"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(text::quoteValue(c.text, 5), c.quoted) << c.quoted;
  }
  // The 2 is the quotes; the 18 is the length of "... (100000 bytes)".
  EXPECT_EQ(text::quoteValue(std::string(100000, 'x')).size(), text::kQuotedValueLimit + 2 + 18);
}

TEST(QuotedTest, OneConsoleLineKeepsWordsAndDropsLineEnds) {
  EXPECT_EQ(text::oneConsoleLine("  lp: Error - No default destination.\n"), "lp: Error - No default destination.");
  EXPECT_EQ(text::oneConsoleLine("first\nsecond\r\n"), "first second");
  EXPECT_EQ(text::oneConsoleLine("bell\a \x1b[31mred"), "bell\\x07 \\x1B[31mred");
  EXPECT_EQ(text::oneConsoleLine(" \n\t"), "");
}

}  // namespace
}  // namespace armorpen::platform
