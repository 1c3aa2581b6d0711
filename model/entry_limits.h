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
// before) must also lie at or below the clamp's start: a kept thickness is
// tested against 6 calibres, not against the typed tolerance above it.
inline bool acceptsValue(const InputDescriptor& input, float value, float diameter,
                         EntryKind kind = EntryKind::typed) {
  if (!std::isfinite(value)) return false;
  const double limited = limitedValue(input, value, diameter);
  if (!meetsLower(input.lower, limited) || !meetsUpper(input.upper, limited)) return false;
  return kind == EntryKind::typed || !input.clamp.present || limited <= input.clamp.from;
}

// An accepted value as the entry stores it: moved to the clamp's value at
// or above its start, a kept value only by a clamp that moves kept values.
inline float clampValue(const InputDescriptor& input, float value, float diameter,
                        EntryKind kind = EntryKind::typed) {
  if (!input.clamp.present || (kind == EntryKind::kept && !input.clamp.kept) ||
      !(limitedValue(input, value, diameter) >= input.clamp.from)) {
    return value;
  }
  if (!input.inCalibres) return input.clamp.to;
  return stored(static_cast<double>(input.clamp.to) * static_cast<double>(diameter));
}

// Whether `value` is one the entry can have stored: a kept entry passes it
// and leaves it as it is.
inline bool isStoredEntry(const InputDescriptor& input, float value, float diameter) {
  return acceptsValue(input, value, diameter, EntryKind::kept) &&
         clampValue(input, value, diameter, EntryKind::kept) == value;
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
