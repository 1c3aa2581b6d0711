#include "case_list.h"

#include <algorithm>
#include <set>

#include "case_columns.h"
#include "csv_reader.h"
#include "text/quoted.h"
#include "sweep.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

std::string at(std::string_view name, const CsvField& field) {
  return std::string(name) + ":" + std::to_string(field.line) + ":" +
         std::to_string(field.column) + ": ";
}

std::string inputName(int input) { return std::string(kInputs[input].name); }

// A case list taken in record by record: the header first, then one case
// per record.
class CaseListBuilder {
 public:
  CaseListBuilder(std::string_view name, const CaseListOptions& options)
      : name_(name), options_(options) {}

  // Takes the next record; false once the list is refused (result().error).
  bool add(const CsvRecord& record) { return header_.empty() ? readHeader(record) : addCase(record); }

  bool started() const { return !header_.empty(); }
  std::size_t caseCount() const { return result_.list.cases.size(); }

  // Refuses the list as a whole.
  bool fail(std::string message) {
    result_.list = CaseList{};
    result_.error = std::move(message);
    return false;
  }
  CaseListParse take() { return std::move(result_); }

 private:
  bool readHeader(const CsvRecord& header);
  bool readColumn(const CsvField& field, std::size_t c);
  bool addCase(const CsvRecord& record);
  bool readValue(const CsvField& field, std::size_t c, Case& entry);

  std::string_view name_;
  const CaseListOptions& options_;
  std::vector<std::string> header_;
  std::vector<int> inputOf_;
  // The units each input column is in: the one its name gives, else the
  // table's.
  std::vector<UnitSystem> unitsOf_;
  CaseListParse result_;
};

bool CaseListBuilder::readHeader(const CsvRecord& header) {
  inputOf_.assign(header.fields.size(), -1);
  unitsOf_.assign(header.fields.size(), options_.units);
  std::set<std::string> seen;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const CsvField& field = header.fields[c];
    if (field.text.empty()) return fail(at(name_, field) + "a column has no name");
    if (!seen.insert(field.text).second) {
      return fail(at(name_, field) + "the column " + text::quoteValue(field.text) + " appears twice");
    }
    if (!readColumn(field, c)) return false;
  }
  const CaseList& list = result_.list;
  if (!options_.passThroughOnly &&
      std::find(list.given.begin(), list.given.end(), true) == list.given.end()) {
    return fail(at(name_, header.fields.front()) +
                "the header names no input, so every case would take the options' values; " +
                understoodColumnNames() +
                " (--pass-through-only reads a list of labels to cross with the options)");
  }
  for (const CsvField& field : header.fields) header_.push_back(field.text);
  return true;
}

bool CaseListBuilder::readColumn(const CsvField& field, std::size_t c) {
  CaseList& list = result_.list;
  const std::string where = at(name_, field) + "the column " + text::quoteValue(field.text);
  const CaseColumn column = recogniseColumn(field.text);
  switch (column.kind) {
    case CaseColumn::Kind::refused:
      return fail(where + " " + column.problem + "; " + understoodColumnNames());
    case CaseColumn::Kind::passThrough:
      if (options_.tsv && field.text.find_first_of("\t\r\n") != std::string::npos) {
        return fail(at(name_, field) + "a tab or line end cannot be written as TSV");
      }
      list.passThroughNames.push_back(field.text);
      return true;
    case CaseColumn::Kind::input: break;
  }
  const int i = column.input;
  const std::size_t k = static_cast<std::size_t>(i);
  if (options_.passThroughOnly) {
    return fail(where + " names the " + inputName(i) +
                ", but --pass-through-only says the list holds labels only");
  }
  if (list.given[k]) return fail(at(name_, field) + "a second column for the " + inputName(i) + " (" + text::quoteValue(field.text) + ")");
  if (options_.forbidden[k]) return fail(where + " cannot be given with --solve " + inputName(i));
  inputOf_[c] = i;
  unitsOf_[c] = column.units.value_or(options_.units);
  list.given[k] = true;
  return true;
}

bool CaseListBuilder::addCase(const CsvRecord& record) {
  if (record.fields.size() != header_.size()) {
    const std::string counts = std::to_string(record.fields.size()) + " fields where the header has " +
                               std::to_string(header_.size());
    CsvField where;
    where.line = record.line;
    where.column = record.fields.size() < header_.size() ? record.endColumn
                                                         : record.fields[header_.size()].column;
    return fail(at(name_, where) + "the line has " + counts);
  }
  Case entry;
  for (std::size_t c = 0; c < record.fields.size(); ++c) {
    const CsvField& field = record.fields[c];
    if (inputOf_[c] >= 0) {
      if (!readValue(field, c, entry)) return false;
      continue;
    }
    if (options_.tsv && field.text.find_first_of("\t\r\n") != std::string::npos) {
      return fail(at(name_, field) + "a tab or line end cannot be written as TSV");
    }
    entry.passThrough.push_back(field.text);
  }
  result_.list.cases.push_back(std::move(entry));
  return true;
}

// Whether a number is grouped in thousands by points, as a spreadsheet in a
// decimal-comma locale shows it: a sign, one to three digits, then groups
// of a point and three digits, and then perhaps a comma and more digits.
bool groupedByPoints(std::string_view number) {
  std::size_t i = number.find_first_not_of("+-") == 0 ? 0 : 1;
  const std::size_t lead = number.find_first_not_of("0123456789", i);
  if (lead == std::string_view::npos || lead == i || lead - i > 3 || number[lead] != '.') return false;
  i = lead;
  while (i < number.size() && number[i] == '.') {
    if (number.size() - i < 4 || number.substr(i + 1, 3).find_first_not_of("0123456789") != std::string_view::npos) {
      return false;
    }
    i += 4;
  }
  if (i == number.size()) return true;
  return number[i] == ',' && number.find_first_not_of("0123456789", i + 1) == std::string_view::npos;
}

// Why a number with a point is refused when decimal commas are read, with
// what was perhaps meant.
std::string pointProblem(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(" \t");
  const std::string_view number = cell.substr(first, cell.find_last_not_of(" \t") - first + 1);
  std::string text = text::quoteValue(std::string(cell)) +
                     " has a point, which --decimal-comma never reads as a decimal point";
  std::string meant(number);
  if (groupedByPoints(number)) {
    meant.erase(std::remove(meant.begin(), meant.end(), '.'), meant.end());
    return text + ": without its thousands points it is " + text::quoteValue(meant);
  }
  if (std::count(meant.begin(), meant.end(), '.') == 1 && meant.find(',') == std::string::npos) {
    std::replace(meant.begin(), meant.end(), '.', ',');
    return text + ": with a decimal comma it is " + text::quoteValue(meant);
  }
  return text;
}

bool CaseListBuilder::readValue(const CsvField& field, std::size_t c, Case& entry) {
  const int input = inputOf_[c];
  // The place is written out only for a refusal.
  const auto refuse = [&](const std::string& problem) {
    return fail(at(name_, field) + header_[c] + ": " + problem);
  };
  const std::string_view cell = field.text;
  if (cell.find_first_not_of(" \t") == std::string_view::npos) return refuse("the cell is empty");
  if (cell.find_first_of("\r\n") != std::string_view::npos) {
    return refuse(text::quoteValue(std::string(cell)) + " is not a number");
  }
  // A decimal comma becomes a point; with --decimal-comma a point is never
  // a decimal point, so a number holding one (1.600, a thousands-grouped
  // 1600) is refused rather than read as something else.
  const std::size_t comma = cell.find(',');
  const bool hasPoint = cell.find('.') != std::string_view::npos;
  if (options_.decimalComma && hasPoint) return refuse(pointProblem(cell));
  std::string converted;
  std::string_view number = cell;
  if (comma != std::string_view::npos && cell.find(',', comma + 1) == std::string_view::npos && !hasPoint) {
    converted.assign(cell);
    converted[comma] = '.';
    number = converted;
    if (!options_.decimalComma) {
      return refuse(text::quoteValue(std::string(cell)) + " has a decimal comma; --decimal-comma reads it as " +
                    text::quoteValue(converted));
    }
  }
  double typed = 0;
  std::string error;
  if (!parseNumber(number, typed, error)) {
    return refuse(converted.empty() ? error : text::quoteValue(std::string(cell)) + " is not a number");
  }
  const float value = typedFloat(typed);
  const std::string reason = options_.check(input, value, unitsOf_[c]);
  if (!reason.empty()) return refuse(text::quoteValue(std::string(cell)) + " " + reason);
  // Converted once from the stored float to the model's units, and from
  // there to the table's where they differ from the column's.
  const Quantity quantity = kInputs[input].unit.quantity;
  const std::size_t k = static_cast<std::size_t>(input);
  entry.modelValues[k] = toModelUnits(value, quantity, unitsOf_[c]);
  entry.values[k] = unitsOf_[c] == options_.units
                        ? value
                        : fromModelUnits(entry.modelValues[k], quantity, options_.units);
  return true;
}

// The separator of a list whose header line starts `text`: a comma when
// the line has one, else a semicolon or a tab when it has one of them.
// Empty `problem` unless it has both.
char headerDelimiter(std::string_view text, std::string& problem) {
  bool inQuotes = false, comma = false, semicolon = false, tab = false;
  for (char c : text) {
    if (c == '"') {
      inQuotes = !inQuotes;
    } else if (!inQuotes) {
      if (c == '\n') break;
      comma = comma || c == ',';
      semicolon = semicolon || c == ';';
      tab = tab || c == '\t';
    }
  }
  if (comma || !(semicolon || tab)) return ',';
  if (semicolon && tab) {
    problem = "1:1: the header line has semicolons and tabs but no comma: --delimiter says which "
              "separates the columns";
  }
  return semicolon ? ';' : '\t';
}

// The end of the last complete record in text[0, size), given whether
// text[from] starts inside quotes: just after a line end outside quotes,
// or 0. `inQuotes` follows the text up to its size.
std::size_t lastRecordEnd(std::string_view text, std::size_t from, bool& inQuotes) {
  std::size_t end = 0;
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] == '"') inQuotes = !inQuotes;
    else if (text[i] == '\n' && !inQuotes) end = i + 1;
  }
  return end;
}

}  // namespace

CaseListParse readCaseList(const CaseBytes& read, std::string_view name,
                           const CaseListOptions& options) {
  const CaseListBounds& bounds = options.bounds;
  CaseListBuilder builder(name, options);
  char delimiter = options.delimiter;
  // The text of records not yet complete; it always begins at a line start.
  std::string pending;
  std::size_t scanned = 0;  // pending[0, scanned) has been looked at
  bool inQuotes = false;
  std::uint32_t line = 1;  // the line pending begins on
  bool atStart = true;
  std::vector<char> piece(std::size_t{1} << 16);
  for (bool ended = false; !ended;) {
    std::string error;
    const std::ptrdiff_t count = read(piece.data(), piece.size(), error);
    if (count < 0) {
      CaseListParse failed;
      failed.readError = error.empty() ? std::string("the read failed") : error;
      return failed;
    }
    ended = count == 0;
    pending.append(piece.data(), static_cast<std::size_t>(count));
    std::size_t end = lastRecordEnd(pending, scanned, inQuotes);
    scanned = pending.size();
    if (ended) end = pending.size();
    if (end > 0) {
      std::string_view text(pending.data(), end);
      // Spreadsheets begin the CSV they export with a byte-order mark.
      if (atStart && text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
      atStart = false;
      if (delimiter == 0) {
        std::string problem;
        delimiter = headerDelimiter(text, problem);
        if (!problem.empty()) {
          builder.fail(std::string(name) + ":" + problem);
          return builder.take();
        }
      }
      const CsvParse csv = parseCsv(text, line, delimiter);
      if (!csv.error.empty()) {
        builder.fail(std::string(name) + ":" + csv.error);
        return builder.take();
      }
      for (const CsvRecord& record : csv.records) {
        if (!builder.add(record)) return builder.take();
      }
      if (builder.caseCount() > bounds.maxCases) {
        builder.fail("--max-rows: " + std::string(name) + " has more than " + std::to_string(bounds.maxCases) +
                     " cases, more than the bound of " + std::to_string(bounds.maxCases));
        return builder.take();
      }
      for (std::size_t i = 0; i < end; ++i) line += pending[i] == '\n' ? 1 : 0;
      pending.erase(0, end);
      scanned = pending.size();
    }
    if (pending.size() > bounds.maxRecordBytes) {
      builder.fail(std::string(name) + ":" + std::to_string(line) + ": a record of more than " +
                   std::to_string(bounds.maxRecordBytes >> 20) + " MiB (not a case list?)");
      return builder.take();
    }
  }
  if (!builder.started()) {
    builder.fail(std::string(name) + ": the case list is empty");
  } else if (builder.caseCount() == 0) {
    builder.fail(std::string(name) + ": the case list has no cases");
  }
  return builder.take();
}

}  // namespace armorpen::table
