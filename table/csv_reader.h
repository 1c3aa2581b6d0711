#ifndef ARMORPEN_TABLE_CSV_READER_H
#define ARMORPEN_TABLE_CSV_READER_H

// Reading a CSV text (RFC 4180): records of fields separated by commas (or
// another delimiter: semicolons, tabs), ended
// by LF or CR LF (the last line end may be missing); a field in double
// quotes may hold commas, line ends and doubled quotes. Empty lines are
// skipped. Every field keeps where it starts, for messages.
//
// The records are handed out one at a time and nothing is copied that need
// not be: a field's text is a view of the text read, or, for a quoted
// field, of the reader's own copy without its quotes.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::table {

struct CsvField {
  std::string_view text;
  std::uint32_t line = 0;    // 1-based
  std::uint32_t column = 0;  // 1-based byte position within its line
};

struct CsvRecord {
  std::vector<CsvField> fields;
  std::uint32_t line = 0;       // where the record starts
  std::uint32_t endColumn = 0;  // the column just after its last field
  std::size_t end = 0;          // the offset in the text just after it and its line end
};

// Takes one record, which lives (with its fields' texts) only for the call;
// returns false to stop the reading.
using CsvRecordTaker = std::function<bool(const CsvRecord&)>;

// Reads `text`, handing each record to `take`. Returns an empty text when
// the text is well formed up to where it stopped; otherwise "LINE:COLUMN:
// what". `firstLine` is the line number of the text's first line: a text
// that is a later part of a longer one, cut at a record's end, keeps its
// positions.
std::string parseCsv(std::string_view text, std::uint32_t firstLine, char delimiter,
                     const CsvRecordTaker& take);

}  // namespace armorpen::table

#endif
