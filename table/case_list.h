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
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "units.h"

namespace armorpen::table {

class CaseList;

// One case as the rows take it: every input (those the list does not give
// hold 0) and the passed-through fields.
struct Case {
  std::array<float, kInputCount> values{};         // the given inputs, in the table's units
  std::array<float, kInputCount> modelValues{};    // the same as the model takes them
  // One per passed-through column: views of the list's own bytes, valid
  // while the list is (a case given to add holds views of its caller's).
  std::vector<std::string_view> passThrough;
  // Which case of which list this is (none when new), and where the values
  // of the case after it begin: the next case loaded into it converts only
  // the values that change.
  const CaseList* list = nullptr;
  std::size_t index = static_cast<std::size_t>(-1);
  std::size_t valuesEnd = 0;
};

// The cases of a list, kept small: of each case only the numbers its input
// columns held that differ from the case before (as floats, in the
// columns' units) and the bytes of its passed-through fields, in blocks
// that grow without being copied. A case is handed out whole (load, at)
// with its values converted as rows need them.
class CaseList {
 public:
  std::array<bool, kInputCount> given{};  // which inputs have a column
  std::array<UnitSystem, kInputCount> columnUnits{};  // the units of each input column
  UnitSystem tableUnits = UnitSystem::imperial;
  std::vector<std::string> passThroughNames;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }

  // Adds a case: `columnValues` holds the typed value of each given input,
  // in the order of the inputs, and `passThrough` one text per
  // passed-through column.
  void add(const float* columnValues, const std::string_view* passThrough);
  // Adds a case given whole (its given inputs in `values`, in the columns'
  // units where those are the table's).
  void add(const Case& entry);

  // Case i into `out`, which is overwritten (its vector keeps its room);
  // `out` is new or holds a case of this list. Cases loaded one after
  // another into the same `out` take the least work: only the values that
  // change are read and converted.
  void load(std::size_t i, Case& out) const;
  // The same, where `block` is where the case before was found (0 at
  // first), and becomes where case i was.
  void load(std::size_t i, Case& out, std::size_t& block) const;
  Case at(std::size_t i) const;

  // Takes over the cases of `later`, which come after these; it must have
  // the same columns.
  void append(CaseList&& later);

 private:
  // A bit for each given input of a case: set where its value is stored.
  using ChangeMask = std::conditional_t<(kInputCount <= 8), std::uint8_t, std::uint32_t>;
  static_assert(kInputCount <= 32, "a case's change mask has a bit for each input");
  struct Block {
    // The given inputs of each case that differ from the case before it,
    // and all of them for every kMarkCases-th case of the block, so that a
    // case is found from the last of those.
    std::vector<float> values;
    std::vector<ChangeMask> changed;   // which of a case's inputs are in values
    std::vector<std::uint32_t> marks;  // where each kMarkCases-th case's values begin
    std::array<float, kInputCount> last{};  // the given inputs of the last case added
    // The passed-through fields, back to back; a vector, whose bytes stay
    // where they are when the block moves, so that views of them last.
    std::vector<char> text;
    std::vector<std::uint32_t> ends;   // where each field ends in text
    std::size_t count = 0;
    std::size_t stride = 0;            // the given inputs of a case
    std::array<std::size_t, kInputCount> inputOf{};  // the input of each of them
  };
  static constexpr std::size_t kBlockCases = 4096;
  static constexpr std::size_t kMarkCases = 64;
  // The block that holds case i, and the case's place within it.
  std::pair<const Block*, std::size_t> locate(std::size_t i) const;
  // The index of the block that holds case i, looked for first at `hint`
  // and the block after it.
  std::size_t blockOf(std::size_t i, std::size_t hint) const;
  Block& blockToAdd();

  std::vector<Block> blocks_;
  std::vector<std::size_t> firstOf_;  // the first case of each block
  std::size_t count_ = 0;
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
// kept whole: the memory it takes is that of its cases, less than the text.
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
  unsigned jobs = 1;           // threads that may read pieces of the list at once
  char delimiter = 0;          // 0: a comma, or what the header line shows
  bool decimalComma = false;   // "3,5" is 3.5
  bool passThroughOnly = false;  // the list holds only labels, no input column
};

// Reads the list from `read`; `name` names it in messages.
CaseListParse readCaseList(const CaseBytes& read, std::string_view name,
                           const CaseListOptions& options);

}  // namespace armorpen::table

#endif
