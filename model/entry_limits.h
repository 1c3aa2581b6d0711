#ifndef ARMORPEN_MODEL_ENTRY_LIMITS_H
#define ARMORPEN_MODEL_ENTRY_LIMITS_H

// The acceptance limits of parameter entry, as the tests of the dialogue
// and of checkInputs run them. The limits themselves are data, in kInputs
// of the public header; these helpers only apply them. They keep every
// formula of the model inside its domain. All tests compare exactly; a NaN
// fails each one.

#include <cmath>

#include <armorpen/armorpen.h>

#include "model/stored_value.h"

namespace armorpen {

constexpr bool meetsLower(const InputBound& bound, double value) {
  return !bound.present || (bound.inclusive ? value >= bound.value : value > bound.value);
}

constexpr bool meetsUpper(const InputBound& bound, double value) {
  return !bound.present || (bound.inclusive ? value <= bound.value : value < bound.value);
}

// Whether `value` passes the limits of `input`; `diameter` is the one an
// input in calibres is judged against. A kept entry (the value of the run
// before) must also lie at or below the clamp's start, for it is not
// clamped.
inline bool acceptsValue(const InputDescriptor& input, float value, float diameter,
                         EntryKind kind = EntryKind::typed) {
  if (!std::isfinite(value)) return false;
  const double limited = limitedValue(input, value, diameter);
  if (!meetsLower(input.lower, limited) || !meetsUpper(input.upper, limited)) return false;
  return kind == EntryKind::typed || !input.clamp.present || limited <= input.clamp.from;
}

// An accepted typed value as the model stores it: moved to the clamp's
// value at or above its start.
inline float clampValue(const InputDescriptor& input, float value, float diameter) {
  if (!input.clamp.present || !(limitedValue(input, value, diameter) >= input.clamp.from)) {
    return value;
  }
  if (!input.inCalibres) return input.clamp.to;
  return stored(static_cast<double>(input.clamp.to) * static_cast<double>(diameter));
}

// The tests of the dialogue's questions, one per input.
inline bool acceptsDiameter(float value) {
  return acceptsValue(inputOf(InputField::diameter), value, 0.0f);
}
inline bool acceptsWeight(float value) {
  return acceptsValue(inputOf(InputField::weight), value, 0.0f);
}
inline bool acceptsQualityFactor(float value) {
  return acceptsValue(inputOf(InputField::qualityFactor), value, 0.0f);
}
inline bool acceptsObliquity(float value) {
  return acceptsValue(inputOf(InputField::obliquity), value, 0.0f);
}
inline bool acceptsStrikingVelocity(float value) {
  return acceptsValue(inputOf(InputField::strikingVelocity), value, 0.0f);
}
inline bool acceptsPercentElongation(float value) {
  return acceptsValue(inputOf(InputField::percentElongation), value, 0.0f);
}

// A kept thickness must lie within 0.001 to 6 calibres of the diameter.
inline bool acceptsKeptThickness(float thickness, float diameter) {
  return acceptsValue(inputOf(InputField::thickness), thickness, diameter, EntryKind::kept);
}

// A typed thickness may reach 6.00001 calibres.
inline bool acceptsTypedThickness(float thickness, float diameter) {
  return acceptsValue(inputOf(InputField::thickness), thickness, diameter);
}

// An accepted typed thickness of 6 calibres or more becomes 5.99999 D.
inline float clampTypedThickness(float thickness, float diameter) {
  return clampValue(inputOf(InputField::thickness), thickness, diameter);
}

// An obliquity of exactly 80 degrees becomes 79.9999.
inline float clampObliquity(float obliquity) {
  return clampValue(inputOf(InputField::obliquity), obliquity, 0.0f);
}

// The thinnest and the thickest plate the dialogue states for `diameter`:
// the lower limit and the clamp's start (6 calibres) times the diameter.
inline float thinnestStatedThickness(float diameter) {
  return stored(inputOf(InputField::thickness).lower.value * static_cast<double>(diameter));
}
inline float thickestStatedThickness(float diameter) {
  return stored(inputOf(InputField::thickness).clamp.from * static_cast<double>(diameter));
}

}  // namespace armorpen

#endif
