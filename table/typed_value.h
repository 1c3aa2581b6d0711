#ifndef ARMORPEN_TABLE_TYPED_VALUE_H
#define ARMORPEN_TABLE_TYPED_VALUE_H

#include <limits>

namespace armorpen::table {

// The float that the entry stores for a typed number: the nearest float,
// an infinity beyond the float range (so the input check rejects it) and
// NaN for NaN, without the undefined behaviour of an out-of-range cast.
inline float typedFloat(double value) {
  // FLT_MAX plus half a unit in its last place rounds to infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (value != value) return std::numeric_limits<float>::quiet_NaN();
  if (value >= kOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace armorpen::table

#endif
