#include "units.h"

#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr double kMillimetresPerInch = 25.4;
constexpr double kKilogramsPerPound = 0.45359237;
constexpr double kMetresPerSecondPerFootPerSecond = 0.3048;
constexpr double kJoulesPerFootPound = 1.3558179483314004;
constexpr double kCubicCentimetresPerCubicInch = 16.387064;

// Display units per model unit.
double metricPerModelUnit(Quantity quantity) {
  switch (quantity) {
    case Quantity::length: return kMillimetresPerInch;
    case Quantity::weight: return kKilogramsPerPound;
    case Quantity::velocity: return kMetresPerSecondPerFootPerSecond;
    case Quantity::energyDensity: return kJoulesPerFootPound / kCubicCentimetresPerCubicInch;
    case Quantity::angle:
    case Quantity::percent:
    case Quantity::none: break;
  }
  return 1.0;
}

}  // namespace

double modelUnitsPer(Quantity quantity, UnitSystem units) {
  return units == UnitSystem::metric ? 1.0 / metricPerModelUnit(quantity) : 1.0;
}

float toModelUnits(float value, Quantity quantity, UnitSystem units) {
  if (modelUnitsPer(quantity, units) == 1.0) return value;
  return typedFloat(static_cast<double>(value) / metricPerModelUnit(quantity));
}

float toDisplayUnits(float value, Quantity quantity, UnitSystem units) {
  if (modelUnitsPer(quantity, units) == 1.0) return value;
  return typedFloat(static_cast<double>(value) * metricPerModelUnit(quantity));
}

std::string columnName(std::string_view base, Quantity quantity, UnitSystem units) {
  std::string name(base);
  if (units == UnitSystem::imperial) return name;
  switch (quantity) {
    case Quantity::length: name += "_mm"; break;
    case Quantity::weight: name += "_kg"; break;
    case Quantity::velocity: name += "_m_s"; break;
    case Quantity::energyDensity: name += "_j_cm3"; break;
    case Quantity::angle:
    case Quantity::percent:
    case Quantity::none: break;
  }
  return name;
}

std::string_view unitLabel(Quantity quantity, UnitSystem units) {
  const bool metric = units == UnitSystem::metric;
  switch (quantity) {
    case Quantity::length: return metric ? "mm" : "inches";
    case Quantity::weight: return metric ? "kg" : "pounds";
    case Quantity::velocity: return metric ? "m/s" : "ft/s";
    case Quantity::energyDensity: return metric ? "J/cm^3" : "ft-lbs/in^3";
    case Quantity::angle: return "degrees";
    case Quantity::percent: return "percent";
    case Quantity::none: break;
  }
  return "";
}

}  // namespace armorpen::table
