#ifndef ARMORPEN_TABLE_UNITS_H
#define ARMORPEN_TABLE_UNITS_H

// The units of the table's inputs and outputs. The model works in inches,
// pounds, feet/second and ft-lbs per cubic inch; in metric units the inputs
// are converted to those before the model runs, and its figures are
// converted back, with the exact definitions of the units:
//   1 inch = 25.4 mm, 1 pound = 0.45359237 kg, 1 foot/second = 0.3048 m/s,
//   1 ft-lbf = 1.3558179483314004 J and 1 cubic inch = 16.387064 cm^3.
// Each conversion is computed in double from the stored float and stored as
// a float once.
//
// Column names: in imperial units the columns have their plain names
// (diameter, nbl, ...), which always mean the model's own units. In metric
// units every column whose unit changes carries the unit in its name
// (diameter_mm, weight_kg, velocity_m_s, nbl_m_s, energy_density_j_cm3, ...),
// so a metric table can never be read as an imperial one.

#include <string>
#include <string_view>

namespace armorpen::table {

enum class UnitSystem { imperial, metric };

// What a column measures.
enum class Quantity { length, weight, velocity, energyDensity, angle, percent, none };

// Model units per display unit: a metric length is divided by 25.4 to give
// inches. 1 for imperial units and for quantities without a unit.
double modelUnitsPer(Quantity quantity, UnitSystem units);

// A value in display units as the model takes it, and a model figure in
// display units.
float toModelUnits(float value, Quantity quantity, UnitSystem units);
float toDisplayUnits(float value, Quantity quantity, UnitSystem units);

// The column name of `base` measuring `quantity` in `units`.
std::string columnName(std::string_view base, Quantity quantity, UnitSystem units);

// The unit's name for chart axes ("inches", "mm", "ft/s", "J/cm^3", ...);
// empty for a quantity without a unit.
std::string_view unitLabel(Quantity quantity, UnitSystem units);

}  // namespace armorpen::table

#endif
