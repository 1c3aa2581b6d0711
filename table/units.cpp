/*
 * Finds the library's unit for a quantity and takes the column name or axis label from it.
 */
#include "units.h"

namespace armorpen::table {

std::string columnName(std::string_view base, Quantity quantity, UnitSystem units) {
  return armorpen::columnName(base, unitOf(quantity), units);
}

std::string_view unitLabel(Quantity quantity, UnitSystem units) {
  return unitOf(quantity).words(units).abbreviation;
}

}  // namespace armorpen::table
