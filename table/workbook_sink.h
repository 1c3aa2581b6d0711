#ifndef ARMORPEN_TABLE_WORKBOOK_SINK_H
#define ARMORPEN_TABLE_WORKBOOK_SINK_H

// A table as an .xlsx workbook (--format xlsx), written with libxlsxwriter:
// one worksheet, a header row of the column names with their units in the
// table's unit system ("velocity (ft/s)", "nbl (m/s)"; a case list reads
// the input columns back in those units), frozen, with an autofilter over
// the whole table. Figures are numbers (the value of the figure's text, so
// a cell equals the CSV's figure), `complete` is a boolean, the mode, the
// rejected column and the passed-through columns are text, and a field the
// CSV leaves empty is an empty cell.
//
// The rows arrive as the CSV that the row writer writes (commas, decimal
// points, LF), header first, in the table's order; the sheet is written
// row by row into a temporary file and copied out whole at the end, so the
// memory it takes does not grow with the rows.

#include <cstdint>
#include <memory>
#include <string>

#include "byte_sink.h"
#include "row_writer.h"

namespace armorpen::table {

// The data rows a worksheet holds below its header row.
inline constexpr std::uint64_t kMaxWorkbookRows = 1'048'575;

// Whether this build writes workbooks (it has libxlsxwriter).
bool workbooksAvailable();

class WorkbookSink final : public ByteSink {
 public:
  // The rows of `writer`, whose layout is CSV with a comma and a decimal point.
  explicit WorkbookSink(const RowWriter& writer);
  ~WorkbookSink() override;
  WorkbookSink(const WorkbookSink&) = delete;
  WorkbookSink& operator=(const WorkbookSink&) = delete;

  bool write(const char* data, std::size_t size) override;
  // Closes the workbook and writes it to `out`. Returns why it could not,
  // or an empty text.
  std::string finish(ByteSink& out);
  // Why the last write failed, if the workbook made it fail.
  const std::string& problem() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace armorpen::table

#endif
