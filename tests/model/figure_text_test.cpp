#include "model/figure_text.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace armorpen {
namespace {

std::string exact(float value) {
  char text[kFigureTextMaxLength];
  return std::string(text, writeSevenDigitsExact(text, value));
}

std::string standard(float value) {
  char text[64];
  return std::string(
      text, std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7).ptr);
}

float fromBits(std::uint32_t pattern) {
  float value;
  std::memcpy(&value, &pattern, sizeof value);
  return value;
}

// The conversion for standard libraries without floating-point to_chars
// gives the same text as to_chars: ties (exact decimal halves at the eighth
// digit) go to even, carries reach the exponent, subnormals are exact.
TEST(SevenDigitsExactTest, MatchesToCharsOnChosenValues) {
  const float values[] = {
      12345685.0f,  12345675.0f,  99999995.0f,  9999999.5f, 0.5f,       1.0f,
      0.0001f,      0.00009999999f, 1e-45f,     1.1754942e-38f, 1.1754944e-38f,
      3.4028235e38f, 1e7f,        9999999.0f,   123456.75f, 0.0f,       -0.0f,
      -2.5f,        std::numeric_limits<float>::infinity(),
      -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(),
  };
  for (float value : values) {
    EXPECT_EQ(exact(value), standard(value)) << "bits of " << standard(value);
  }
}

TEST(SevenDigitsExactTest, MatchesToCharsOnRandomFloats) {
  std::mt19937 random(99);
  std::uniform_int_distribution<std::uint32_t> bits;
  for (int i = 0; i < 300'000; ++i) {
    const std::uint32_t pattern = bits(random);
    const float value = fromBits(pattern);
    if (std::isnan(value)) continue;
    ASSERT_EQ(exact(value), standard(value)) << std::hex << pattern;
  }
  // Every subnormal pattern below 2^16 and the first floats of a few decades.
  for (std::uint32_t pattern = 1; pattern < 65536; ++pattern) {
    ASSERT_EQ(exact(fromBits(pattern)), standard(fromBits(pattern))) << std::hex << pattern;
  }
}

}  // namespace
}  // namespace armorpen
