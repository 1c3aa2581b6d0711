#ifndef ARMORPEN_TABLE_CASE_READER_H
#define ARMORPEN_TABLE_CASE_READER_H

// The records of a case list read into cases: the header into the columns
// and the list's layout, then each record into a case of a list of its
// own, every value judged on the way. A piece of the list is read by one
// reader; pieces read on several threads each have their own.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "case_list.h"
#include "csv_reader.h"

namespace armorpen::table {

// Bits no float read from a list has (a NaN of its own, where a cell that
// is not a number gives the usual one): a mark for "no value".
constexpr std::uint32_t kNoFloatBits = 0x7fc0dead;

// What the header said: the name of each column, the input it gives (or
// -1) and the units its values are in (the name's, else the table's).
struct ListColumns {
  std::vector<std::string> names;
  std::vector<int> inputOf;
  std::vector<UnitSystem> unitsOf;
};

// Reads the header record into `columns` and the layout of `list` (which
// inputs it gives, in which units, and the passed-through names); returns
// the refusal ("NAME:LINE:COLUMN: what"), or an empty text.
std::string readListHeader(const CsvRecord& header, std::string_view name, const CaseListOptions& options,
                           ListColumns& columns, CaseList& list);

// Reads the cases of a piece of the list, one record at a time, into a
// list of its own. The first refusal stops it.
class CaseReader {
 public:
  CaseReader(std::string_view name, const CaseListOptions& options, const ListColumns& columns,
             const CaseList& layout);

  // Reads the records of `text`, a piece of the list cut at record ends
  // whose first line is `firstLine`, until the first refusal (error()).
  // Returns why the text is not CSV ("LINE:COLUMN: what"), or an empty text.
  std::string read(std::string_view text, std::uint32_t firstLine, char delimiter);
  bool add(const CsvRecord& record);

  CaseList& cases() { return cases_; }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message) {
    error_ = std::move(message);
    return false;
  }
  bool readValue(const CsvField& field, std::size_t c);
  // A cell that is not a plain short number: read the long way, or refused.
  bool readOtherNumber(const CsvField& field, std::size_t c, double& typed);
  // Reads the line at `at` as a case when it is plain: the right number of
  // fields, each input a plain number that is accepted. Then `at` moves
  // past its line end; otherwise nothing is kept and false returned.
  bool readPlainLine(const char*& at, const char* end, char delimiter, char mark);
  // Judges a value of input `input` from column `c` and keeps it for the
  // case; false, without a message, when it is refused.
  inline bool acceptQuietly(std::size_t input, std::size_t c, float value);
  // The check itself, apart from the quick look at values seen before.
  [[gnu::noinline]] bool passes(std::size_t input, std::size_t c, float value) const;
  // Judges the value read from a cell and keeps it for the case.
  bool acceptValue(const CsvField& field, std::size_t c, float value);

  std::string_view name_;
  const CaseListOptions& options_;
  const ListColumns& columns_;
  CaseList cases_;
  std::array<std::size_t, kInputCount> slotOf_{};
  std::array<float, kInputCount> values_{};     // the case being read; from the case before until then
  std::array<bool, kInputCount> accepted_{};    // whether values_ holds an accepted value
  // Values of each given input judged and accepted before, by their bits
  // (the judgement depends on nothing else): a list often comes back to
  // the same values. An empty place holds kNoFloatBits, which no value
  // matches.
  static constexpr std::size_t kAcceptedPlaces = 4096;
  std::vector<std::uint32_t> acceptedBits_;
  std::vector<std::string_view> passThrough_;
  std::string error_;
};

}  // namespace armorpen::table

#endif
