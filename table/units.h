#ifndef ARMORPEN_TABLE_UNITS_H
#define ARMORPEN_TABLE_UNITS_H

// The units of the table's inputs and outputs are the library's (kUnits,
// toModelUnits and fromModelUnits in the public header). The model works in
// inches, pounds, feet/second and ft-lbs per cubic inch; in metric units the
// inputs are converted to those before the model runs, and its figures come
// from the library in metric units, each rounded in its metric unit.
//
// Column names: in imperial units the columns have their plain names
// (diameter, nbl, ...), which always mean the model's own units. In metric
// units every column whose unit changes carries the unit in its name
// (diameter_mm, weight_kg, velocity_m_s, nbl_m_s, energy_density_j_cm3, ...),
// so a metric table can never be read as an imperial one.

#include <string>
#include <string_view>

#include <armorpen/armorpen.h>

namespace armorpen::table {

// The column name of `base` measuring `quantity` in `units`.
std::string columnName(std::string_view base, Quantity quantity, UnitSystem units);

// The unit's name for chart axes ("inches", "mm", "ft/s", "J/cm^3", ...);
// empty for a quantity without a unit.
std::string_view unitLabel(Quantity quantity, UnitSystem units);

}  // namespace armorpen::table

#endif
