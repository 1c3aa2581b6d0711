#ifndef ARMORPEN_TABLE_CASE_LIST_H
#define ARMORPEN_TABLE_CASE_LIST_H

// A case list: a CSV file with a header record whose columns named after
// the inputs give each case its values. A plain name (diameter, weight,
// thickness, quality, obliquity, velocity, elongation) is in the table's
// units; a name with its unit (diameter_mm, weight_kg, thickness_mm,
// velocity_m_s, as a metric table names its columns) is in that unit in
// either system and is converted to the table's. Every other column passes
// through to the table unchanged.

#include <array>
#include <cstddef>
#include <cstdint>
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

// Judges one given value of input `field` in the column's units; returns an
// empty text when it is accepted, else why not ("must be ...").
using CaseValueCheck = std::function<std::string(int field, float value, UnitSystem valueUnits)>;

struct CaseListParse {
  CaseList list;
  // Empty when the list is good; otherwise "NAME:LINE:COLUMN: what" (or
  // "NAME: what" for the list as a whole).
  std::string error;
  // Why the bytes could not be read (a read error: "Is a directory"); the
  // list is refused then too.
  std::string readError;
};

// Where the bytes of a case list come from: fills `buffer` with up to
// `capacity` bytes and gives their count, 0 at the end, or -1 with `error`
// set when the read failed.
using CaseBytes = std::function<std::ptrdiff_t(char* buffer, std::size_t capacity, std::string& error)>;

// What a case list may hold. Its text is read piece by piece and never
// kept whole: the memory it takes is that of its cases.
struct CaseListBounds {
  std::uint64_t maxCases = UINT64_MAX;
  // A record longer than this is no case list (/dev/zero, a binary file).
  std::size_t maxRecordBytes = std::size_t{16} << 20;
};

// Reads the list from `read`; `name` names it in messages. `forbidden`
// marks inputs that may not have a column (the solved one), `tsv` that no
// passed-through field may hold a tab or a line end.
CaseListParse readCaseList(const CaseBytes& read, std::string_view name, UnitSystem units,
                           const std::array<bool, 7>& forbidden, bool tsv, const CaseValueCheck& check,
                           const CaseListBounds& bounds);

// The same from a text in memory.
CaseListParse parseCaseList(std::string_view text, std::string_view name, UnitSystem units,
                            const std::array<bool, 7>& forbidden, bool tsv,
                            const CaseValueCheck& check);

// Whether `column` names input `field` in a case list, plainly or with its
// metric unit.
bool isInputColumn(std::string_view column, int field);

}  // namespace armorpen::table

#endif
