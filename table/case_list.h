#ifndef ARMORPEN_TABLE_CASE_LIST_H
#define ARMORPEN_TABLE_CASE_LIST_H

// A case list: a CSV file with a header record whose columns named after
// the inputs give each case its values (case_columns.h says which names
// are read how); every other column passes through to the table unchanged.
// Nothing is guessed: a header that names no input is refused (unless the
// list is declared to hold only labels), and so is a column that names an
// input in an unknown unit or an input a second time, an empty input cell,
// and a number with a decimal comma unless decimal commas are asked for.
// The fields are separated by commas, or by the delimiter asked for; a
// header line without commas but with semicolons or tabs is read with
// that separator.

#include <array>
#include <deque>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "units.h"

namespace armorpen::table {

struct Case {
  std::array<float, kInputCount> values{};         // the given inputs, in the table's units
  std::array<float, kInputCount> modelValues{};    // the same as the model takes them
  std::vector<std::string> passThrough;  // one per passed-through column
};

struct CaseList {
  std::array<bool, kInputCount> given{};  // which inputs have a column
  std::vector<std::string> passThroughNames;
  // A deque: a list of millions of cases grows without being copied to
  // twice its size on the way, so it takes the memory of its cases only.
  std::deque<Case> cases;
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

// How a list is read.
struct CaseListOptions {
  UnitSystem units = UnitSystem::imperial;  // the table's
  std::array<bool, kInputCount> forbidden{};          // inputs that may not have a column (the solved one)
  bool tsv = false;  // no passed-through field may hold a tab or a line end
  // Every passed-through field (and its column's name) must be well-formed
  // UTF-8, as the output is (JSON Lines, a workbook); `utf8Format` names
  // that output in the refusal. CSV and TSV keep the bytes as they come.
  bool utf8Only = false;
  std::string_view utf8Format;
  CaseValueCheck check;
  CaseListBounds bounds;
  char delimiter = 0;          // 0: a comma, or what the header line shows
  bool decimalComma = false;   // "3,5" is 3.5
  bool passThroughOnly = false;  // the list holds only labels, no input column
};

// Reads the list from `read`; `name` names it in messages.
CaseListParse readCaseList(const CaseBytes& read, std::string_view name,
                           const CaseListOptions& options);

}  // namespace armorpen::table

#endif
