/*
 * Cuts arriving CSV bytes into whole records, writes each as a row of typed cells and finally
 * copies the finished workbook from a temporary file to another sink. The constructor settles the
 * columns and starts the sheet, write feeds it, and finish, called once and last, closes and
 * copies it. They share one State: a problem stored there, even by the constructor, makes later
 * writes return false. Without libxlsxwriter the same class refuses every write.
 */
#include "workbook_sink.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

#if ARMORPEN_HAVE_XLSXWRITER
#include <unistd.h>
#include <xlsxwriter.h>
#endif

#include "csv_reader.h"
#include "sweep.h"
#include "units.h"

namespace armorpen::table {

#if ARMORPEN_HAVE_XLSXWRITER

namespace {

enum class CellKind { text, number, boolean };

struct Column {
  std::string header;
  CellKind kind = CellKind::text;
};

// The written columns: their header cells and what their fields hold.
std::vector<Column> workbookColumns(const RowWriter& writer) {
  const TableLayout& layout = writer.layout();
  const std::vector<std::string>& all = writer.allColumnNames();
  // An empty choice in the layout stands for all columns, in the writer's order.
  std::vector<std::size_t> chosen = layout.columns;
  if (chosen.empty()) {
    for (std::size_t c = 0; c < all.size(); ++c) chosen.push_back(c);
  }
  std::vector<Column> columns;
  for (std::size_t c : chosen) {
    Column column{all[c], CellKind::text};
    // Passed-through columns come first and stay text, whatever their names.
    if (c >= layout.passThrough.size()) {
      // A figure's CSV name gives way to its plain name and unit, so nbl_m_s becomes "nbl (m/s)";
      // a figure without a unit gets the plain name alone.
      if (const std::optional<FigureRef> figure = findFigure(all[c], layout.solved, layout.units)) {
        const ColumnInfo& info = figureColumn(*figure, layout.solved);
        column.kind = CellKind::number;
        const std::string_view unit = unitLabel(info.quantity, layout.units);
        column.header = std::string(info.base);
        if (!unit.empty()) column.header += " (" + std::string(unit) + ")";
      } else if (all[c] == "complete") {
        column.kind = CellKind::boolean;
      }
    }
    columns.push_back(std::move(column));
  }
  return columns;
}

// The end of the last whole record in text[0, size): just after a line end
// outside quotes, or 0. `inQuotes` follows the text from `from` on.
std::size_t lastRecordEnd(std::string_view text, std::size_t from, bool& inQuotes) {
  std::size_t end = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    // A doubled quote inside a field flips the state twice and so leaves it as it was. A line end
    // within a quoted field is passed over, so a record may span several lines.
    if (text[i] == '"') inQuotes = !inQuotes;
    else if (text[i] == '\n' && !inQuotes) end = i + 1;
  }
  return end;
}

}  // namespace

struct WorkbookSink::State {
  std::vector<Column> columns;
  std::string path;  // the temporary file the workbook is written to
  lxw_workbook* book = nullptr;
  lxw_worksheet* sheet = nullptr;
  std::string pending;  // rows not yet whole
  // Bytes of pending already searched; inQuotes is the state at that point. The two must move
  // together, or a quote would be counted twice.
  std::size_t scanned = 0;
  bool inQuotes = false;
  bool headerRead = false;
  lxw_row_t row = 0;  // the next row of the sheet
  std::string problem;

  bool fail(std::string why) {
    problem = std::move(why);
    return false;
  }
  bool check(lxw_error error) {
    return error == LXW_NO_ERROR || fail(std::string("libxlsxwriter: ") + lxw_strerror(error));
  }
  bool writeRecord(const CsvRecord& record);
};

bool workbooksAvailable() { return true; }

WorkbookSink::WorkbookSink(const RowWriter& writer) : state_(std::make_unique<State>()) {
  // The reading side relies on these: write looks for line feeds and splits at commas, and
  // parseNumber takes a decimal point.
  assert(writer.layout().format == RowFormat::csv && writer.layout().separator == ',' &&
         !writer.layout().decimalComma && !writer.layout().crlf);
  State& s = *state_;
  s.columns = workbookColumns(writer);
  if (s.columns.size() > LXW_COL_MAX) {
    s.fail("the table has " + std::to_string(s.columns.size()) + " columns, more than a worksheet holds (" +
           std::to_string(LXW_COL_MAX) + ")");
    return;
  }
  const char* folder = std::getenv("TMPDIR");
  s.path = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/armorpen-table-XXXXXX";
  // Replaces the X's in path with a unique name and creates the file. The descriptor is not needed
  // after that, because libxlsxwriter is given the name.
  const int fd = ::mkstemp(s.path.data());
  if (fd < 0) {
    s.fail("no temporary file for the workbook in " + s.path.substr(0, s.path.rfind('/')));
    // Emptied so that the destructor does not unlink a file that was never made.
    s.path.clear();
    return;
  }
  ::close(fd);
  lxw_workbook_options options{};
  // In this mode a row already flushed cannot be changed, so rows must be written from top to
  // bottom; the row counter only goes up.
  options.constant_memory = LXW_TRUE;  // rows go to a temporary file as they come
  options.use_zip64 = LXW_TRUE;
  s.book = workbook_new_opt(s.path.c_str(), &options);
  if (s.book != nullptr) s.sheet = workbook_add_worksheet(s.book, "armorpen");
  // Covers both failures, no workbook and no worksheet, since the sheet stays null in either case.
  if (s.sheet == nullptr) {
    s.fail("libxlsxwriter could not start a workbook");
    return;
  }
  lxw_format* bold = workbook_add_format(s.book);
  format_set_bold(bold);
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
    if (!s.check(worksheet_write_string(s.sheet, 0, static_cast<lxw_col_t>(c), s.columns[c].header.c_str(), bold))) return;
  }
  worksheet_freeze_panes(s.sheet, 1, 0);
  s.row = 1;
}

WorkbookSink::~WorkbookSink() {
  State& s = *state_;
  if (s.book != nullptr) lxw_workbook_free(s.book);
  if (!s.path.empty()) ::unlink(s.path.c_str());
}

const std::string& WorkbookSink::problem() const { return state_->problem; }

// Writes one record as the next row of the sheet. The first record is dropped whatever it holds,
// so the header has to be sent before the rows.
bool WorkbookSink::State::writeRecord(const CsvRecord& record) {
  // The header record repeats the names, which the sheet has with units.
  if (!headerRead) {
    headerRead = true;
    return true;
  }
  if (record.fields.size() != columns.size()) return fail("a row has the wrong number of fields");
  // Row 0 is the header, so the last index allowed, 1048575, is also the number of data rows that
  // fit.
  if (row >= LXW_ROW_MAX) return fail("more rows than a worksheet holds");
  for (std::size_t c = 0; c < columns.size(); ++c) {
    // A copy: libxlsxwriter takes texts ended by a zero byte.
    const std::string text(record.fields[c].text);
    if (text.empty()) continue;  // an empty cell
    const auto col = static_cast<lxw_col_t>(c);
    lxw_error error = LXW_NO_ERROR;
    switch (columns[c].kind) {
      case CellKind::text: error = worksheet_write_string(sheet, row, col, text.c_str(), nullptr); break;
      case CellKind::boolean: error = worksheet_write_boolean(sheet, row, col, text == "true", nullptr); break;
      case CellKind::number: {
        // The figure's text read as the table reads numbers; one that is not
        // finite ("inf", "nan") has no number: an empty cell.
        double value = 0;
        std::string unread;
        // The error is still LXW_NO_ERROR here, so the cell stays empty and the row goes on.
        if (!parseNumber(text, value, unread)) break;
        error = worksheet_write_number(sheet, row, col, value, nullptr);
        break;
      }
    }
    if (!check(error)) return false;
  }
  ++row;
  return true;
}

bool WorkbookSink::write(const char* data, std::size_t size) {
  State& s = *state_;
  if (s.sheet == nullptr || !s.problem.empty()) return false;
  s.pending.append(data, size);
  const std::size_t end = lastRecordEnd(s.pending, s.scanned, s.inQuotes);
  s.scanned = s.pending.size();
  // No record is complete yet: the bytes wait for the next call.
  if (end == 0) return true;
  const std::string error = parseCsv(std::string_view(s.pending).substr(0, end), 1, ',',
                                     [&s](const CsvRecord& record) { return s.writeRecord(record); });
  // A failure inside writeRecord has its own reason, so it is looked at before the text parseCsv
  // returned.
  if (!s.problem.empty()) return false;
  if (!error.empty()) return s.fail("the rows are not CSV: " + error);
  s.pending.erase(0, end);
  // What is left was searched already: if "3," remains after the last whole record, scanned
  // becomes 2 and the search goes on behind it.
  s.scanned = s.pending.size();
  return true;
}

std::string WorkbookSink::finish(ByteSink& out) {
  State& s = *state_;
  if (s.sheet == nullptr || !s.problem.empty()) return s.problem;
  // Bytes left here never reached the sheet, so closing now would lose them silently.
  if (!s.pending.empty()) return "the last row is not whole";
  const lxw_row_t lastRow = s.row - 1;
  if (!s.check(worksheet_autofilter(s.sheet, 0, 0, lastRow, static_cast<lxw_col_t>(s.columns.size() - 1)))) {
    return s.problem;
  }
  lxw_workbook* book = s.book;
  s.book = nullptr;  // closing frees it, whatever the outcome
  if (!s.check(workbook_close(book))) return s.problem;
  std::FILE* file = std::fopen(s.path.c_str(), "rb");
  if (file == nullptr) return "the workbook's temporary file cannot be read back";
  std::vector<char> piece(std::size_t{1} << 16);
  std::string problem;
  for (;;) {
    const std::size_t count = std::fread(piece.data(), 1, piece.size(), file);
    if (count > 0 && !out.write(piece.data(), count)) {
      problem = "standard output did not take it whole (a full disk, the file-size limit?)";
      break;
    }
    // A short read is the end or an error, which ferror tells apart. A file of exactly 65536 bytes
    // takes a second read of 0 bytes, for which nothing is written.
    if (count < piece.size()) {
      if (std::ferror(file)) problem = "the workbook's temporary file cannot be read back";
      break;
    }
  }
  std::fclose(file);
  return problem;
}

#else  // no libxlsxwriter in this build

struct WorkbookSink::State {
  std::string problem = "this build writes no workbooks";
};

bool workbooksAvailable() { return false; }
WorkbookSink::WorkbookSink(const RowWriter&) : state_(std::make_unique<State>()) {}
WorkbookSink::~WorkbookSink() = default;
// Fails from the first write on while problem() gives the reason, so callers treat both builds
// alike.
bool WorkbookSink::write(const char*, std::size_t) { return false; }
std::string WorkbookSink::finish(ByteSink&) { return state_->problem; }
const std::string& WorkbookSink::problem() const { return state_->problem; }

#endif

}  // namespace armorpen::table
