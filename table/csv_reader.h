#ifndef ARMORPEN_TABLE_CSV_READER_H
#define ARMORPEN_TABLE_CSV_READER_H

// Reading a CSV text (RFC 4180): records of fields separated by commas (or
// another delimiter: semicolons, tabs), ended
// by LF or CR LF (the last line end may be missing); a field in double
// quotes may hold commas, line ends and doubled quotes. Empty lines are
// skipped. Every field keeps where it starts, for messages.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::table {

struct CsvField {
  std::string text;
  std::uint32_t line = 0;    // 1-based
  std::uint32_t column = 0;  // 1-based byte position within its line
};

struct CsvRecord {
  std::vector<CsvField> fields;
  std::uint32_t line = 0;       // where the record starts
  std::uint32_t endColumn = 0;  // the column just after its last field
};

struct CsvParse {
  std::vector<CsvRecord> records;
  // Empty when the text is well formed; otherwise "LINE:COLUMN: what".
  std::string error;
};

// `firstLine` is the line number of the text's first line: a text that is
// a later part of a longer one, cut at a record's end, keeps its positions.
CsvParse parseCsv(std::string_view text, std::uint32_t firstLine = 1, char delimiter = ',');

}  // namespace armorpen::table

#endif
