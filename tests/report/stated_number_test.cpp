/*
 * Checks the reader that finds a number after given words in a text, and the comparison of that
 * number with a limit held as a float.
 */
#include "report/stated_number.h"

#include <gtest/gtest.h>

namespace armorpen {
namespace {

// The numbers fixed texts state, as the compile-time checks of those texts
// read them.
TEST(StatedNumberTest, ReadsTheNumberAfterItsWords) {
  // The result is -1 when the words are absent or no digit follows them, as with "SIX" or a lone
  // point. A leading or trailing point is accepted: .001 and 12. both read as numbers.
  const struct {
    const char* text;
    const char* before;
    double number;
  } cases[] = {
      {"Obliquity (Degrees) (80 Degrees Maximum): ", "(Degrees) (", 80.0},
      {"(3500 Feet/Second Maximum)", "(", 3500.0},
      {"(10% Minimum)", "(", 10.0},
      {"MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =", "IS ", 0.001},
      {"IS 6 CALIBERS =", "IS ", 6.0},
      {"IS 6.00001 CALIBERS", "IS ", 6.00001},
      {"IS 12. CALIBERS", "IS ", 12.0},
      {"IS SIX CALIBERS", "IS ", -1.0},
      {"IS . CALIBERS", "IS ", -1.0},
      {"no such words", "IS ", -1.0},
  };
  for (const auto& c : cases) EXPECT_EQ(statedNumber(c.text, c.before), c.number) << c.text;
}

TEST(StatedNumberTest, ComparesAsTheStoredFloats) {
  // 0.001f widened to double is not the double 0.001, so an exact comparison of doubles would fail
  // here.
  EXPECT_TRUE(statesLimit(".001 CALIBER", "", static_cast<double>(0.001f)));
  EXPECT_FALSE(statesLimit(".002 CALIBER", "", static_cast<double>(0.001f)));
  // A text without a number must not pass for one that states zero.
  EXPECT_FALSE(statesLimit("no number", "", 0.0));
}

}  // namespace
}  // namespace armorpen
