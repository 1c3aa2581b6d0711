#include "units.h"

namespace armorpen::table {

std::string columnName(std::string_view base, Quantity quantity, UnitSystem units) {
  std::string name(base);
  if (units == UnitSystem::metric) name += unitOf(quantity).metricColumnSuffix;
  return name;
}

std::string_view unitLabel(Quantity quantity, UnitSystem units) {
  return unitOf(quantity).words(units).abbreviation;
}

}  // namespace armorpen::table
