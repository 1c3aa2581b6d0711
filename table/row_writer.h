#ifndef ARMORPEN_TABLE_ROW_WRITER_H
#define ARMORPEN_TABLE_ROW_WRITER_H

// The rows of the table, as CSV, TSV or JSON Lines.
//
// Columns, in order:
//   the columns a case list passes through, unchanged
//   solved_thickness | solved_obliquity   only for an inverse solution: the
//                          solved value, empty (null) if none penetrates
//   diameter weight thickness quality obliquity velocity elongation
//                          the inputs: as given, or as the model used them
//                          where the entry clamps them (79.9999 for 80 degrees)
//   mode                   the penetration mode by name
//   nbl nbl_nose_first nose_first_ratio velocity_ratio
//   energy_density normal_energy_density energy_nbl
//   energy_ratio           only in the modes alwaysNoseFirst and
//                          noseFirstByVelocity, empty otherwise
//   complete               true or false
//   exit_angle deflection remaining_velocity
//                          only for a complete penetration, empty otherwise
//   rejected               empty, or why the model did not run for this row
//                          (every result column is then empty)
// The columns, their names and units are those of kInputs and kOutputs in
// the public header; in metric units the names of columns with a unit carry
// it (units.h). Every result is the figure the results screen shows, in
// the table's units: a metric figure is the model's unrounded figure
// converted and rounded in the metric unit (evaluate with
// UnitSystem::metric). CSV follows RFC 4180 with LF line ends (or CR LF),
// a header record first unless it is turned off; a field is quoted only
// when it holds the separator, a quote or a line end; the separator is a
// comma unless the layout chooses a semicolon or a tab, and figures may be
// written with a decimal comma (CSV and TSV). TSV is the same with tabs
// and no quoting (no field may hold a tab or a line end). JSON Lines: one
// object per line, ended by LF, with the column names as keys; an empty
// field is null, and so is a figure that is not finite.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <armorpen/armorpen.h>

#include "by_range.h"
#include "figure.h"
#include "row_text.h"
#include "units.h"

namespace armorpen::table {

enum class RowFormat { csv, tsv, jsonLines };

// The input a solution searches, as an index of kInputs; -1 for none.
inline int solvedFieldOf(SolvedInput solved) {
  const InputDescriptor* input = solvedInputOf(solved);
  return input == nullptr ? -1 : static_cast<int>(input->field);
}

struct TableLayout {
  RowFormat format = RowFormat::csv;
  bool crlf = false;  // CSV records end in CR LF instead of LF
  // What separates CSV fields: a comma, or a semicolon or tab as European
  // spreadsheets take them.
  char separator = ',';
  // CSV and TSV figures with a decimal comma (3,5) instead of a point.
  bool decimalComma = false;
  SolvedInput solved = SolvedInput::none;
  UnitSystem units = UnitSystem::imperial;
  std::vector<std::string> passThrough;  // names of the passed-through columns
  // The columns written, in their order, as indices into every column of
  // the layout (RowWriter::allColumnNames); empty for all of them.
  std::vector<std::size_t> columns;
  // Rows by range: the columns of by_range.h after the solved value.
  bool byRange = false;
};

// What a column holds, by its base name (its name in imperial units).
struct ColumnInfo {
  std::string_view base;
  Quantity quantity;
  std::string_view title;  // for chart axes, "Striking velocity"
};

// The input columns in order, and every column with figures (inputs,
// results, solved values); nullptr for a name that is none of them.
const std::array<ColumnInfo, kInputCount>& inputColumns();
const ColumnInfo* findFigureColumn(std::string_view base);

// The figure of a value as a row shows it.
std::string figureText(float value);

// What one row shows: the library's row (figures in the table's units)
// and the case's passed-through fields.
struct RowOutput {
  const std::vector<std::string_view>* passThrough = nullptr;  // one per layout column
  const Row* row = nullptr;
  const RangeFigures* range = nullptr;  // in a table by range

  // Input i as the row shows it.
  float input(std::size_t i) const { return row->inputs.*kInputs[i].member; }
};

// The texts of the figures in the previous row, column by column: in a
// sweep most columns repeat from row to row, and a repeated figure is
// copied instead of converted again. One per thread.
class FigureMemo {
 public:
  static constexpr std::size_t kColumns = 64;
  // Starts as the figure 0 (bits 0, text "0"), so every entry is valid.
  struct Entry {
    std::uint32_t bits = 0;
    std::uint8_t length = 1;
    char text[kFigureMaxLength] = {'0'};
  };
  Entry& at(std::size_t column) { return entries_[column < kColumns ? column : kColumns - 1]; }

 private:
  Entry entries_[kColumns];
};

// Which figure of a row a figure column holds.
struct FigureRef {
  enum class Kind { input, result, solved } kind = Kind::input;
  int index = 0;  // the input, the result figure, or 0 for the solved value
};
// The figure column named `name` (its base name, or its name in a table
// of `units`), if there is one. The solved column is only there for the
// input --solve searches.
std::optional<FigureRef> findFigure(std::string_view name, SolvedInput solved,
                                    UnitSystem units = UnitSystem::imperial);
// The names of the result figure columns in a table of `units`.
std::vector<std::string> resultFigureNames(SolvedInput solved, UnitSystem units);
const ColumnInfo& figureColumn(FigureRef ref, SolvedInput solved);

// The value a row shows in that column, in the table's units; NaN where the
// row leaves the field empty (a rejected row, a figure its mode does not
// define, a solution that does not exist).
float rowFigure(const RowOutput& row, FigureRef ref, UnitSystem units);

class RowWriter {
 public:
  explicit RowWriter(TableLayout layout);

  const TableLayout& layout() const { return layout_; }
  // Every column the layout has, chosen or not.
  const std::vector<std::string>& allColumnNames() const { return allNames_; }

  // The header record; nothing for JSON Lines.
  void writeHeader(RowText& out) const;
  void writeRow(RowText& out, const RowOutput& row, FigureMemo* memo = nullptr) const;

 private:
  // The fields of one row through an emitter of the layout's format;
  // returns the end of the text.
  template <class Emitter>
  char* writeFields(Emitter f, const RowOutput& row) const;
  template <RowFormat kFormat>
  void writeChosen(RowText& out, const RowOutput& row, FigureMemo* memo, std::size_t room) const;

  TableLayout layout_;
  std::vector<std::string> names_;
  std::vector<std::string> allNames_;
  std::vector<std::string> keys_;  // what comes before each field
  std::size_t keysSize_ = 0;       // their bytes, all together
  std::string lineEnd_;
};

}  // namespace armorpen::table

#endif
