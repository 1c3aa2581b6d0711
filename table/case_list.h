#ifndef ARMORPEN_TABLE_CASE_LIST_H
#define ARMORPEN_TABLE_CASE_LIST_H

// A case list: a CSV file with a header record whose columns named after
// the inputs (diameter, weight, thickness, quality, obliquity, velocity,
// elongation; in metric units also diameter_mm and the other unit names of
// the table's own columns) give each case its values. Every other column
// passes through to the table unchanged.

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "units.h"

namespace armorpen::table {

struct Case {
  std::array<float, 7> values{};         // the given inputs, in the table's units
  std::vector<std::string> passThrough;  // one per passed-through column
};

struct CaseList {
  std::array<bool, 7> given{};  // which inputs have a column
  std::vector<std::string> passThroughNames;
  std::vector<Case> cases;
};

// Judges one given value of input `field` (in the table's units); returns
// an empty text when it is accepted, else why not ("must be ...").
using CaseValueCheck = std::function<std::string(int field, float value)>;

struct CaseListParse {
  CaseList list;
  // Empty when the list is good; otherwise "NAME:LINE:COLUMN: what" (or
  // "NAME: what" for the list as a whole).
  std::string error;
};

// Reads the list from `text`; `name` names it in messages. `forbidden`
// marks inputs that may not have a column (the solved one), `tsv` that no
// passed-through field may hold a tab or a line end.
CaseListParse parseCaseList(std::string_view text, std::string_view name, UnitSystem units,
                            const std::array<bool, 7>& forbidden, bool tsv,
                            const CaseValueCheck& check);

// The column names an input may have in a case list.
bool isInputColumn(std::string_view column, int field, UnitSystem units);

}  // namespace armorpen::table

#endif
