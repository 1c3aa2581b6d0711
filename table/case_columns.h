#ifndef ARMORPEN_TABLE_CASE_COLUMNS_H
#define ARMORPEN_TABLE_CASE_COLUMNS_H

// What the name of a case list's column means. The inputs are recognised by
// their names, in any case and with blanks around them ignored:
//   - the plain name ("velocity"), whose values are in the units of the
//     table (--units);
//   - the name with a unit after an underscore ("velocity_fps",
//     "diameter_mm", "weight_lbs"), or in brackets ("diameter (in)",
//     "velocity [m/s]"), whose values are in that unit whatever --units
//     says.
// A name that starts like an input but names a unit the table does not
// read ("diameter_cm") is refused, never passed through: its values would
// be lost while the input took its option's value. The names of the
// table's own output columns ("velocity_ratio", "nbl_m_s", "mode") pass
// through, so that a table can be read back as a case list, and so does
// every other name.

#include <optional>
#include <string>
#include <string_view>

#include <armorpen/armorpen.h>

namespace armorpen::table {

struct CaseColumn {
  enum class Kind { passThrough, input, refused };
  Kind kind = Kind::passThrough;
  int input = -1;  // for an input: which
  // The units its values are in, when the name says; otherwise the table's.
  std::optional<UnitSystem> units;
  std::string problem;  // for a refused name: why
};

CaseColumn recogniseColumn(std::string_view name);

// The names the table reads as inputs, for messages: the inputs, and how a
// unit is added to them, with every unit spelling.
std::string understoodColumnNames();

}  // namespace armorpen::table

#endif
