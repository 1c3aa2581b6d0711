// Entries read and figures written as the programs do it, through the
// public header.

#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace armorpen {
namespace {

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

// Texts whose value is decided only by digits far from the start, or by an
// exponent that cancels a long run of zeros: read like their short forms.
TEST(ReadEntryTest, LongTextsAndExponentsAreReadExactly) {
  const struct {
    std::string text;
    EntryStatus status;
    double value;
  } cases[] = {
      {"0." + repeated('0', 5'000'000) + "1e30000000", EntryStatus::beyondRange, NAN},
      {"0." + repeated('0', 5'000'000) + "1e5000001", EntryStatus::number, 1.0},
      {"-0." + repeated('0', 5'000'000) + "15e5000001", EntryStatus::number, -1.5},
      {"1" + repeated('0', 5'000'000) + "e-5000000", EntryStatus::number, 1.0},
      {"1" + repeated('0', 400), EntryStatus::beyondRange, NAN},
      {"1e" + repeated('9', 1'000'000), EntryStatus::beyondRange, NAN},
      {"1e-" + repeated('9', 1'000'000), EntryStatus::number, 0.0},
      {"0e" + repeated('9', 1'000'000), EntryStatus::number, 0.0},
      {"1e" + repeated('0', 1'000'000) + "5", EntryStatus::number, 1e5},
      {"1e-400", EntryStatus::number, 0.0},
      {"1e-300", EntryStatus::number, 1e-300},
      {"4.9406564584124654e-324", EntryStatus::number, 4.9406564584124654e-324},
      {"1.7976931348623157e308", EntryStatus::number, 1.7976931348623157e308},
      {"1.8e308", EntryStatus::beyondRange, NAN},
      // Halfway between 1 and the next double: to even (1), but any digit
      // that is not zero after it, however far out, rounds up.
      {"1.00000000000000011102230246251565404236316680908203125", EntryStatus::number, 1.0},
      {"1.00000000000000011102230246251565404236316680908203125" + repeated('0', 2000) + "1",
       EntryStatus::number, std::nextafter(1.0, 2.0)},
      {"0.1" + repeated('0', 2000), EntryStatus::number, 0.1},
      {"1.5e", EntryStatus::notANumber, NAN},
      {"0x1p3", EntryStatus::notANumber, NAN},
  };
  for (const auto& c : cases) {
    const EntryReading reading = readEntry(c.text);
    const std::string shown = c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text;
    EXPECT_EQ(reading.status, c.status) << shown;
    if (c.status == EntryStatus::number) {
      EXPECT_EQ(reading.value, c.value) << shown;
    } else {
      EXPECT_TRUE(std::isnan(reading.value)) << shown;
    }
  }
  EXPECT_TRUE(std::signbit(readEntry("-1e-400").value));
  EXPECT_TRUE(std::signbit(readEntry("-0." + repeated('0', 1000)).value));
}

// Decimal texts of every shape and size agree with the C library's
// correctly rounded strtod.
TEST(ReadEntryTest, AgreesWithStrtodOnRandomDecimals) {
  std::mt19937 random(2024);
  std::uniform_int_distribution<int> digit(0, 9), length(1, 40), exponent(-340, 330), coin(0, 3);
  for (int n = 0; n < 100'000; ++n) {
    std::string text;
    if (coin(random) == 0) text += '-';
    const int digits = length(random);
    const int point = std::uniform_int_distribution<int>(-1, digits)(random);
    for (int i = 0; i < digits; ++i) {
      if (i == point) text += '.';
      text += static_cast<char>('0' + digit(random));
    }
    if (coin(random) != 0) text += "e" + std::to_string(exponent(random));
    const double expected = std::strtod(text.c_str(), nullptr);
    const EntryReading reading = readEntry(text);
    if (std::isinf(expected)) {
      ASSERT_EQ(reading.status, EntryStatus::beyondRange) << text;
    } else {
      ASSERT_EQ(reading.status, EntryStatus::number) << text;
      ASSERT_EQ(reading.value, expected) << text;
      ASSERT_EQ(std::signbit(reading.value), std::signbit(expected)) << text;
    }
  }
}

// The dialogue's reading: a float, rejected (NaN) beyond the float range,
// 0 below it.
TEST(EntryToNumberTest, KeepsToTheFloatRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    std::string text;
    float value;
  } cases[] = {
      {"0." + repeated('0', 5'000'000) + "1e30000000", nan},
      {"1e30000000", nan},
      {"1e39", nan},
      {"-1e39", nan},
      // Just below and just above FLT_MAX plus half its last unit.
      {"3.40282356e38", std::numeric_limits<float>::max()},
      {"3.40282357e38", nan},
      {"1e-400", 0.0f},
      {"1e-46", 0.0f},
      {"1e-45", std::numeric_limits<float>::denorm_min()},
      {" 79.9999\t", 79.9999f},
      {"", nan},
      {"1,5", nan},
  };
  for (const auto& c : cases) {
    const float value = entryToNumber(c.text);
    const std::string shown = c.text.size() > 60 ? c.text.substr(0, 60) + "..." : c.text;
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(value)) << shown << " gave " << value;
    } else {
      EXPECT_EQ(value, c.value) << shown;
    }
  }
}

std::string printfFigure(const char* format, float value) {
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  return text;
}

TEST(FormatFigureTest, WritesTheScreenAndTableStyles) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float value;
    const char* screen;
    const char* table;
  } cases[] = {
      {1583.0f, "1583", "1583"},
      {-3.0f, "-3", "-3"},
      {0.0f, "0", "0"},
      {-0.0f, "0", "0"},
      {0.7853982f, "0.7853982", "0.7853982"},
      {12345678.0f, "1.234568E+07", "1.234568e+07"},
      {-12345678.0f, "-1.234568E+07", "-1.234568e+07"},
      {0.00001f, "1E-05", "1e-05"},
      {1e-45f, "1.401298E-45", "1.401298e-45"},
      {inf, "INF", "inf"},
      {-inf, "-INF", "-inf"},
      {nan, "NAN", "nan"},
      {-nan, "NAN", "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFigure(c.value), c.screen);
    EXPECT_EQ(formatFigure(c.value, FigureStyle::screen), c.screen);
    EXPECT_EQ(formatFigure(c.value, FigureStyle::table), c.table);
  }
}

// Both styles are C's seven-digit %G and %g, whatever the float.
TEST(FormatFigureTest, AgreesWithSevenDigitPrintf) {
  std::mt19937 random(7);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200'000; ++i) {
    const std::uint32_t pattern = bits(random);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    if (std::isnan(value) || value == 0.0f) continue;
    ASSERT_EQ(formatFigure(value), printfFigure("%.7G", value)) << std::hex << pattern;
    ASSERT_EQ(formatFigure(value, FigureStyle::table), printfFigure("%.7g", value))
        << std::hex << pattern;
  }
}

// What the program writes, it reads back as the same float.
TEST(FormatFigureTest, FiguresReadBackToTheNearestSevenDigits) {
  for (float value : {1583.0f, 0.9476f, 79.9999f, 1e-45f, 3.402823e38f, -12345678.0f}) {
    const float back = entryToNumber(formatFigure(value));
    EXPECT_EQ(formatFigure(back), formatFigure(value));
  }
}

// Short plain numbers are read at once, others digit by digit; both ways
// must give the same double. A leading plus sign always takes the long way,
// so each number is read both ways here: halfway cases, more digits than a
// double holds, the ends of the double range and random decimals.
TEST(ReadEntryTest, ShortNumbersReadAtOnceAsDigitByDigit) {
  std::vector<std::string> texts = {
      "0.1", "1.5", "2598.425", "9007199254740993", "9007199254740992.5", "123456789012345678901234567890",
      "1.7976931348623157e308", "1.7976931348623159e308", "2.2250738585072014e-308",
      "2.2250738585072011e-308", "4.9e-324", "1e-400", "1e309", "0.000000000000000000000000000001",
      "3.4028235677973366e38", "3.4028235677973367e38", "1.00000005960464477539062499", "7e-10",
      "00012.5000", "5e0", "6.00001", "0.0010000000474974513"};
  std::uint64_t state = 12345;
  for (int i = 0; i < 2000; ++i) {
    state = state * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t digits = state >> 11;
    const int scale = static_cast<int>((state >> 3) % 40) - 20;
    texts.push_back(std::to_string(digits) + "e" + std::to_string(scale));
    texts.push_back(std::to_string(digits % 100000) + "." + std::to_string(digits % 1000));
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    const EntryReading once = readEntry(text);
    const EntryReading long_way = readEntry("+" + text);
    EXPECT_EQ(once.status, long_way.status);
    if (once.status == EntryStatus::number) {
      EXPECT_EQ(std::memcmp(&once.value, &long_way.value, sizeof once.value), 0) << once.value;
    }
    const EntryReading negative = readEntry("-" + text);
    if (negative.status == EntryStatus::number) {
      EXPECT_EQ(negative.value, -once.value);
    }
  }
}

}  // namespace
}  // namespace armorpen
