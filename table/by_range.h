#ifndef ARMORPEN_TABLE_BY_RANGE_H
#define ARMORPEN_TABLE_BY_RANGE_H

// Rows by range: the striking velocity and the obliquity of each row come
// from the range, through a trajectory or a range table, and the plate the
// shot falls on.
//
// In a table by range two of the input slots of a row carry other values
// until the row is made: the obliquity slot carries the range (yards, or
// metres in metric units) and the velocity slot the muzzle velocity. So
// sweeps, case lists and the row order work on them unchanged; makeRow
// puts the striking velocity and the plate's obliquity in their place
// before the model runs, and the row shows those.
//
// Columns added, after the solved value and before the inputs:
//   range (range_m)  elevation  time_of_flight  angle_of_fall
//   max_ordinate (max_ordinate_m)
// Range in yards (metres), elevation and angle of fall in hundredths of a
// degree, time of flight in hundredths of a second, the maximum ordinate
// in whole feet (tenths of a metre). Elevation, time of flight and maximum ordinate
// are empty for a range table that does not give them.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::table {

inline constexpr int kRangeSlot = static_cast<int>(InputField::obliquity);
inline constexpr int kMuzzleVelocitySlot = static_cast<int>(InputField::strikingVelocity);

// The plate the shot falls on.
enum class PlateKind { side, deck };

struct ByRangePlan {
  // Striking conditions from a trajectory (when rangeTable is empty) ...
  trajectory::DragFunction drag = trajectory::DragFunction::G1;
  // One of the two: C in lb/in^2, or a form factor with the row's diameter
  // and weight.
  std::optional<double> ballisticCoefficient;
  std::optional<double> formFactor;
  // ... or from a range table, in model units.
  std::shared_ptr<const trajectory::RangeTable> rangeTable;
  std::string rangeTableName;  // quoted, for messages
  PlateKind plate = PlateKind::side;
  double inclination = 0;      // degrees, a side leaning back
  double horizontalAngle = 0;  // degrees from square to the line of fire
};

// The fit of a form factor to a range table (--fit-form-factor): one row
// with the factor, its ballistic coefficient and how close it comes.
struct FitRequest {
  std::shared_ptr<const trajectory::RangeTable> rangeTable;
  trajectory::DragFunction drag = trajectory::DragFunction::G1;
  double muzzleVelocity = 0;  // feet/second
  float diameter = 0;         // inches
  float weight = 0;           // pounds
};

// The fit's columns and its row, in `units`.
std::string fitHeader(UnitSystem units);
// The row, or why there is none (then empty, with `reason` set).
std::string fitRow(const FitRequest& request, UnitSystem units, std::string& reason);

// The figures of the added columns, in the table's units; NaN where empty.
struct RangeFigures {
  std::array<float, 5> values{};
  float muzzleVelocity = 0;  // as given, for charts
};

// The names of the added columns in a table of `units`.
std::array<std::string, 5> rangeColumnNames(UnitSystem units);
inline constexpr std::array<std::string_view, 5> kRangeColumnBases = {
    "range", "elevation", "time_of_flight", "angle_of_fall", "max_ordinate"};
inline constexpr std::array<std::string_view, 5> kRangeColumnTitles = {
    "Range", "Elevation", "Time of flight", "Angle of fall", "Maximum ordinate"};
// The unit of an added column ("yards", "m", "degrees", "s", "feet").
std::string_view rangeColumnUnit(std::size_t column, UnitSystem units);

// Makes the rows of one thread: keeps the solver of the last shot, so a
// sweep of ranges for one gun finds its maximum range once.
class ByRangeRows {
 public:
  // Puts the striking velocity and the plate's obliquity of the row into
  // `in` (model units) and `shown` (the row's input columns, table units),
  // and the added figures into `figures`. `in` holds the row's inputs with
  // the range and the muzzle velocity in their slots (the range in table
  // units, the muzzle velocity in feet/second). Returns false, with the
  // reason, for a row that has no striking conditions or whose obliquity
  // is outside the model.
  bool apply(const ByRangePlan& plan, UnitSystem units, RunInputs& in, float shown[7],
             RangeFigures& figures, std::string& reason);

 private:
  std::optional<trajectory::RangeSolver> solver_;
  trajectory::Shot shot_;
};

}  // namespace armorpen::table

#endif
