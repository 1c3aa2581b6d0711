// Unit conversions and the display rounding of the library's interface.

#include <armorpen/armorpen.h>

#include <cmath>

#include "model/stored_value.h"

namespace armorpen {

float toModelUnits(float value, Quantity quantity, UnitSystem units) noexcept {
  const UnitDescriptor& unit = unitOf(quantity);
  if (units == UnitSystem::imperial || !unit.changesWithSystem()) return value;
  return stored(static_cast<double>(value) / unit.metricPerImperial);
}

float fromModelUnits(float value, Quantity quantity, UnitSystem units) noexcept {
  const UnitDescriptor& unit = unitOf(quantity);
  if (units == UnitSystem::imperial || !unit.changesWithSystem()) return value;
  return stored(static_cast<double>(value) * unit.metricPerImperial);
}

RunInputs toModelUnits(const RunInputs& given, UnitSystem units) noexcept {
  RunInputs model = given;
  for (const InputDescriptor& input : kInputs) {
    model.*input.member = toModelUnits(given.*input.member, input.unit.quantity, units);
  }
  return model;
}

float storedFloat(double value) noexcept { return stored(value); }

float roundFigure(float value, int perUnit) noexcept {
  return roundedTo(value, static_cast<double>(perUnit));
}

float shownFigure(const OutputDescriptor& output, float unrounded, UnitSystem units) noexcept {
  if (units == UnitSystem::metric && output.unit.changesWithSystem()) {
    return roundFigure(fromModelUnits(unrounded, output.unit.quantity, units),
                       output.metricPerUnit);
  }
  // The solved values are candidates on their step already.
  if (output.member == nullptr) return unrounded;
  // The model's own rounding; the nose-first limit's sum goes to the floor
  // unrounded.
  if (output.member == &RunResults::nblNoseFirst) {
    return stored(std::floor(static_cast<double>(unrounded) + 0.5));
  }
  return roundFigure(unrounded, output.imperialPerUnit);
}

}  // namespace armorpen
