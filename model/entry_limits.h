#ifndef ARMORPEN_MODEL_ENTRY_LIMITS_H
#define ARMORPEN_MODEL_ENTRY_LIMITS_H

// The acceptance limits of parameter entry. They keep every formula of the
// model inside its domain. All tests compare exactly; a NaN fails each one.

#include "model/stored_value.h"

namespace armorpen {

// The smallest plate, in calibres, as a float constant (0.0010000000474974513).
inline constexpr float kMinThicknessCalibres = 0.001f;
// The largest plate, in calibres, for a kept (empty) entry.
inline constexpr double kMaxThicknessCalibres = 6.0;
// A typed plate may exceed 6 calibres by this tolerance; it is then moved
// just inside, to kClampedThicknessCalibres times the diameter.
inline constexpr double kMaxTypedThicknessCalibres = 6.00001;
inline constexpr float kClampedThicknessCalibres = 5.99999f;
// The largest obliquity, and the value an entry of exactly that is stored as.
inline constexpr float kMaxObliquity = 80.0f;
inline constexpr float kClampedObliquity = 79.9999f;
inline constexpr float kMaxStrikingVelocity = 3500.0f;
inline constexpr float kMinPercentElongation = 10.0f;

inline bool acceptsDiameter(float value) { return value > 0.0f; }
inline bool acceptsWeight(float value) { return value > 0.0f; }
inline bool acceptsQualityFactor(float value) { return value > 0.0f; }
inline bool acceptsObliquity(float value) { return value >= 0.0f && value <= kMaxObliquity; }
inline bool acceptsStrikingVelocity(float value) {
  return value > 0.0f && value <= kMaxStrikingVelocity;
}
inline bool acceptsPercentElongation(float value) { return value >= kMinPercentElongation; }

// T/D of the two stored floats, in double and not rounded to float, as the
// thickness test compares it.
inline double thicknessCalibres(float thickness, float diameter) {
  return static_cast<double>(thickness) / static_cast<double>(diameter);
}

// A kept thickness must lie within 0.001 to 6 calibres of the diameter.
inline bool acceptsKeptThickness(float thickness, float diameter) {
  const double r = thicknessCalibres(thickness, diameter);
  return r >= kMinThicknessCalibres && r <= kMaxThicknessCalibres;
}

// A typed thickness may reach 6.00001 calibres.
inline bool acceptsTypedThickness(float thickness, float diameter) {
  const double r = thicknessCalibres(thickness, diameter);
  return r >= kMinThicknessCalibres && r <= kMaxTypedThicknessCalibres;
}

// An accepted typed thickness of 6 calibres or more becomes 5.99999 D.
inline float clampTypedThickness(float thickness, float diameter) {
  if (thicknessCalibres(thickness, diameter) >= kMaxThicknessCalibres) {
    return stored(static_cast<double>(kClampedThicknessCalibres) * diameter);
  }
  return thickness;
}

// An obliquity of exactly 80 degrees becomes 79.9999.
inline float clampObliquity(float obliquity) {
  return obliquity == kMaxObliquity ? kClampedObliquity : obliquity;
}

}  // namespace armorpen

#endif
