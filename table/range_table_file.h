#ifndef ARMORPEN_TABLE_RANGE_TABLE_FILE_H
#define ARMORPEN_TABLE_RANGE_TABLE_FILE_H

// A gun's range table read from a CSV file with a header record: one row
// per range, with the range, the striking velocity and the angle of fall,
// and optionally the time of flight and the elevation. The columns are
// recognised by name in any case, blanks around them ignored:
//   range             yards or metres
//   velocity (or striking_velocity)   feet/second or m/s
//   angle_of_fall     degrees
//   time_of_flight    seconds (optional)
//   elevation         degrees (optional)
// A plain name is in the units of --units; a unit after an underscore or
// in brackets says its own (range_yd, range_m, "velocity (ft/s)",
// velocity_m_s, angle_of_fall_deg, time_of_flight_s). Other columns are
// left alone. A missing column, an unknown unit, a cell that is not a
// number, a range given twice and a value out of its bounds are refused
// with the file's line and column.

#include <memory>
#include <string>
#include <string_view>

#include <armorpen/armorpen.h>
#include <armorpen/trajectory.h>

namespace armorpen::table {

struct RangeTableParse {
  std::shared_ptr<const trajectory::RangeTable> table;  // in model units, ranges rising
  std::string error;  // empty when read
};

// Reads the text of the file called `name` (quoted, for messages).
RangeTableParse parseRangeTable(std::string_view text, const std::string& name, UnitSystem units);

}  // namespace armorpen::table

#endif
