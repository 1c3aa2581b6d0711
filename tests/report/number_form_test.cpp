/*
 * Pins down both directions between float and text: numberForm for what is printed and
 * entryToNumber for what is typed. Each table pairs an input with its exact result, and NaN is the
 * answer for text that states no number. The last test repeats a few conversions under a locale
 * with a decimal comma, which changes state shared by the whole process and so has to be undone.
 */
#include "report/report_lines.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

#include <armorpen/armorpen.h>

namespace armorpen {
namespace {

// The first place holds a blank or the minus sign, and a blank follows the number. Seven
// significant digits are kept: 1234567 is written out, while 12345678 needs eight and becomes
// 1.234568E+07. On the small side 0.0001 stays plain and 0.00001 turns to 1E-05. Negative zero
// prints without its sign.
TEST(NumberFormTest, WritesSignDigitsAndBlank) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1500.0f, " 1500 "},
      {1583.0f, " 1583 "},
      {-3.0f, "-3 "},
      {0.003f, " 0.003 "},
      {0.5f, " 0.5 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {1.25f, " 1.25 "},
      {0.7853982f, " 0.7853982 "},
      {1234567.0f, " 1234567 "},
      {12345678.0f, " 1.234568E+07 "},
      {-12345678.0f, "-1.234568E+07 "},
      {0.00001f, " 1E-05 "},
      {0.0001f, " 0.0001 "},
      {3.4028235e38f, " 3.402823E+38 "},
      {inf, " INF "},
      {-inf, "-INF "},
      {std::numeric_limits<float>::quiet_NaN(), " NAN "},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(numberForm(c.value), c.text) << "value " << c.value;
  }
}

// The comparison is exact, so the parser must round to the same float as the compiler does for the
// literal. A value too small for a float becomes 0 and is still a number, and a huge exponent on a
// zero does no harm.
TEST(EntryToNumberTest, ConvertsPlainDecimalNumbers) {
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"3", 3.0f},
      {"  1.5\t", 1.5f},
      {"\t\t-2", -2.0f},
      {"+2", 2.0f},
      {".5", 0.5f},
      {"5.", 5.0f},
      {"-.25", -0.25f},
      {"0045", 45.0f},
      {"1e3", 1000.0f},
      {"1E-3", 0.001f},
      {"2.5e+2", 250.0f},
      {"1500.0", 1500.0f},
      {"0.1", 0.1f},
      {"3.4028235e38", 3.4028235e38f},
      {"-3.4028235e38", -3.4028235e38f},
      {"0e999999999", 0.0f},
      {"1e-400", 0.0f},
      {"0.000012e6", 12.0f},
      {"12000000e-6", 12.0f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(entryToNumber(c.text), c.value) << "entry \"" << c.text << '"';
  }
}

// The tables cannot check this, because -0.0f == 0.0f holds.
TEST(EntryToNumberTest, KeepsTheSignOfZero) {
  EXPECT_TRUE(std::signbit(entryToNumber("-0")));
  EXPECT_FALSE(std::signbit(entryToNumber("0")));
}

// Blanks and tabs around a number are accepted, but a line end is not. Too large is refused as
// well: 3.5e38 lies above the largest float, about 3.4028235e38, and gives NaN rather than
// infinity.
TEST(EntryToNumberTest, TextThatStatesNoNumberGivesNaN) {
  const char* cases[] = {
      "",      "   ",    "\t",     "abc",   "12abc", "1,5",   "inf",    "-inf",   "nan",
      "NAN",   "0x10",   "1e",     "1e+",   "e5",    ".",     "+",      "-",      "1.2.3",
      "1 2",   "++1",    "- 1",    "1\n",   "\n1",   "1.5f",  "1e5.5",  "１",     "1_000",
      "1e400", "-1e400", "3.5e38", "1e39",  "99999999999999999999999999999999999999999",
  };
  for (const char* text : cases) {
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(entryToNumber(text))) << "entry \"" << text << '"';
  }
}

// The program never changes its locale, but the numbers it reads and writes
// must not follow one that is set.
TEST(NumberFormTest, IgnoresTheLocale) {
  const char* locales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"};
  const char* chosen = nullptr;
  for (const char* name : locales) {
    // A null result means the locale is not installed and leaves the current one in place, so
    // skipping below has nothing to restore.
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const std::string formatted = numberForm(1.5f);
  const float parsed = entryToNumber("1.5");
  const bool commaParsed = std::isnan(entryToNumber("1,5"));
  // The results are taken first and checked only after the locale is back, so neither the checks
  // nor later tests run under the foreign one.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(formatted, " 1.5 ");
  EXPECT_EQ(parsed, 1.5f);
  EXPECT_TRUE(commaParsed);
}

}  // namespace
}  // namespace armorpen
