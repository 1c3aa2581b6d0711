#include "text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace armorpen::text {
namespace {

TEST(Utf8Test, CharacterLengthsOfWellFormedAndBrokenText) {
  const struct {
    std::string text;
    std::size_t length;
  } cases[] = {
      {"a", 1},
      {"\xc3\xa9x", 2},          // é
      {"\xe2\x80\xa6", 3},       // …
      {"\xf0\x9f\x98\x80", 4},   // an emoji
      {"\xc3", 0},               // cut short
      {"\xc3" "a", 0},           // no continuation
      {"\xc0\xaf", 0},           // overlong
      {"\xed\xa0\x80", 0},       // a surrogate
      {"\xf4\x90\x80\x80", 0},   // beyond U+10FFFF
      {"\x80", 0},               // a stray continuation
      {"", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(utf8CharacterLength(c.text), c.length) << c.text;
  }
  EXPECT_EQ(utf8LeadLength(0xe2), 3u);
  EXPECT_EQ(utf8LeadLength(0x80), 1u);  // stray bytes count alone
}

TEST(Utf8Test, StepsBackOverWholeCharactersAndCountsThem) {
  const std::string text = "a\xe2\x80\xa6" "b\xc3\xa9";
  EXPECT_EQ(utf8PreviousStart(text, text.size()), 5u);  // é
  EXPECT_EQ(utf8PreviousStart(text, 5), 4u);            // b
  EXPECT_EQ(utf8PreviousStart(text, 4), 1u);            // …
  EXPECT_EQ(utf8PreviousStart(text, 1), 0u);
  EXPECT_EQ(utf8PreviousStart("a\x80\x80", 3), 2u);     // broken: one byte back
  EXPECT_EQ(utf8CharacterCount(text), 4u);
}

}  // namespace
}  // namespace armorpen::text
