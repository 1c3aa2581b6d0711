#ifndef ARMORPEN_MODEL_STORED_VALUE_H
#define ARMORPEN_MODEL_STORED_VALUE_H

// The model's one rounding rule: every step of a formula is evaluated in
// double from stored float operands, and its result is rounded to float
// exactly once, where it is stored. `stored(...)` marks that point, so each
// line of model code can be held against the formula it implements.

#include <cmath>
#include <limits>
#include <type_traits>

namespace armorpen {

// Doubles at or beyond this magnitude round to infinity as floats
// (FLT_MAX plus half a unit in its last place).
inline constexpr double kFloatOverflowThreshold = 0x1.ffffffp127;

// Rounds a double to the nearest float. Out-of-range values become
// infinities and NaN stays NaN, without the undefined behaviour of a plain
// out-of-range conversion.
constexpr float stored(double value) {
  // Nearly every value lies within the float range: one test lets it
  // through (a NaN fails it and takes the tests below).
  if (!std::is_constant_evaluated() && std::fabs(value) < kFloatOverflowThreshold) {
    return static_cast<float>(value);
  }
  if (value != value) return std::numeric_limits<float>::quiet_NaN();
  if (value >= kFloatOverflowThreshold) return std::numeric_limits<float>::infinity();
  if (value <= -kFloatOverflowThreshold) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

// Display rounding to a multiple of 1/k: y = k*x + 0.5 is stored as a float,
// then floor(y)/k is stored as a float. k = 1 gives whole numbers.
inline float roundedTo(float x, double k) {
  const float y = stored(k * static_cast<double>(x) + 0.5);
  return stored(std::floor(static_cast<double>(y)) / k);
}

inline float roundedToWhole(float x) { return roundedTo(x, 1.0); }
inline float roundedToTenths(float x) { return roundedTo(x, 10.0); }
inline float roundedToThousandths(float x) { return roundedTo(x, 1000.0); }
// Ratios are shown to four decimals.
inline float roundedRatio(float x) { return roundedTo(x, 10000.0); }

}  // namespace armorpen

#endif
