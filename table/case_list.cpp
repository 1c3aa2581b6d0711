#include "case_list.h"

#include <algorithm>
#include <set>

#include "case_columns.h"
#include "csv_reader.h"
#include "text/quoted.h"
#include "text/utf8.h"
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
  // Whether a passed-through field (a cell, or a column's name) can be
  // written in the table's format; refuses the list when not.
  bool passThroughWritable(const CsvField& field, std::string_view column);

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
      if (!passThroughWritable(field, "the column name")) return false;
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
    if (!passThroughWritable(field, header_[c])) return false;
    entry.passThrough.push_back(field.text);
  }
  result_.list.cases.push_back(std::move(entry));
  return true;
}

bool CaseListBuilder::passThroughWritable(const CsvField& field, std::string_view column) {
  if (options_.tsv && field.text.find_first_of("\t\r\n") != std::string::npos) {
    return fail(at(name_, field) + "a tab or line end cannot be written as TSV");
  }
  if (!options_.utf8Only) return true;
  const std::size_t bad = text::utf8FirstInvalid(field.text);
  if (bad == std::string::npos) return true;
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(field.text[bad]);
  const std::string hex = {'0', 'x', kHex[byte >> 4], kHex[byte & 15]};
  return fail(at(name_, field) + std::string(column) + ": " + text::quoteValue(field.text) +
              " is not UTF-8 (byte " + std::to_string(bad + 1) + " is " + hex + "), and " +
              std::string(options_.utf8Format) +
              " holds only UTF-8: convert the list (iconv -f latin1 -t utf-8 for Latin-1), "
              "or write CSV or TSV, which keep its bytes as they are");
}

bool CaseListBuilder::readValue(const CsvField& field, std::size_t c, Case& entry) {
  const int input = inputOf_[c];
  const std::string where = at(name_, field) + header_[c] + ": ";
  std::string number = field.text;
  if (number.find_first_not_of(" \t") == std::string::npos) return fail(where + "the cell is empty");
  if (number.find_first_of("\r\n") != std::string::npos) {
    return fail(where + text::quoteValue(field.text) + " is not a number");
  }
  const std::size_t comma = number.find(',');
  if (comma != std::string::npos && number.find(',', comma + 1) == std::string::npos &&
      number.find('.') == std::string::npos) {
    number[comma] = '.';
    if (!options_.decimalComma) {
      return fail(where + text::quoteValue(field.text) +
                  " has a decimal comma; --decimal-comma reads it as " + text::quoteValue(number));
    }
  }
  double typed = 0;
  std::string error;
  if (!parseNumber(number, typed, error)) {
    return fail(where + (number == field.text ? error : text::quoteValue(field.text) + " is not a number"));
  }
  const float value = typedFloat(typed);
  const std::string reason = options_.check(input, value, unitsOf_[c]);
  if (!reason.empty()) return fail(where + text::quoteValue(field.text) + " " + reason);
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
