#include "figure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace armorpen::table {
namespace {

std::string figure(float value) {
  char text[kFigureMaxLength];
  return std::string(text, writeFigure(text, value));
}

// The dialogue's digits: %.7g (the screen writes the exponent letter in
// upper case and puts blanks around the number; the table does neither).
std::string printfDigits(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.7g", static_cast<double>(value));
  return text;
}

TEST(FigureTest, ShowsTheDigitsOfTheResultsScreen) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {1583.0f, "1583"},         {0.9476f, "0.9476"},     {79.9999f, "79.9999"},
      {17.99997f, "17.99997"},   {38.3f, "38.3"},         {0.0f, "0"},
      {-0.0f, "0"},              {-0.0035f, "-0.0035"},   {1.2345679f, "1.234568"},
      {9999999.0f, "9999999"},   {1e7f, "1e+07"},         {12345678.0f, "1.234568e+07"},
      {-1e7f, "-1e+07"},         {0.0001f, "0.0001"},     {0.00001f, "1e-05"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
      {-std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(figure(c.value), c.text) << "value " << printfDigits(c.value);
  }
}

// The whole-number shortcut and the general conversion must agree with
// %.7g everywhere, also next to the shortcut's bound and for values just
// off a whole number.
TEST(FigureTest, AgreesWithSevenDigitPrintfOverManyFloats) {
  std::mt19937 random(12345);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 200000; ++i) {
    std::uint32_t pattern = bits(random);
    float value;
    std::memcpy(&value, &pattern, sizeof value);
    if (!std::isfinite(value)) continue;
    ASSERT_EQ(figure(value), printfDigits(value)) << "bits " << std::hex << pattern;
  }
  for (float start : {9999990.0f, 8388600.0f, 1.0f, 1000.0f, 0.5f}) {
    float value = start;
    for (int i = 0; i < 40; ++i) {
      ASSERT_EQ(figure(value), printfDigits(value));
      ASSERT_EQ(figure(-value), printfDigits(-value));
      value = std::nextafter(value, 2e7f);
    }
  }
  // The plain range, where the digits come from integer arithmetic:
  // random floats of every magnitude in it, and the figures of rows
  // (four-decimal ratios, tenths of degrees).
  std::uniform_real_distribution<float> exponent(-4.5f, 7.5f);
  for (int i = 0; i < 400000; ++i) {
    const float value = std::pow(10.0f, exponent(random));
    ASSERT_EQ(figure(value), printfDigits(value)) << "value " << printfDigits(value);
  }
  for (int k = 0; k < 200000; ++k) {
    const float ratio = static_cast<float>(static_cast<double>(k) / 10000.0);
    ASSERT_EQ(figure(ratio), printfDigits(ratio));
  }
  for (int whole = 0; whole < 100000; whole += 7) {
    ASSERT_EQ(figure(static_cast<float>(whole) / 10.0f),
              printfDigits(static_cast<float>(whole) / 10.0f));
  }
}

}  // namespace
}  // namespace armorpen::table
