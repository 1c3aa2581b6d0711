#include "case_list.h"

#include <algorithm>
#include <set>

#include "csv_reader.h"
#include "text/quoted.h"
#include "sweep.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

// The name and the quantity of input k, from the library's table.
constexpr std::string_view inputName(int k) { return kInputs[k].name; }
constexpr Quantity quantityOf(int k) { return kInputs[k].unit.quantity; }

std::string at(std::string_view name, const CsvField& field) {
  return std::string(name) + ":" + std::to_string(field.line) + ":" +
         std::to_string(field.column) + ": ";
}

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// A column name as a person may have meant it: without blanks or byte-order
// marks at its ends, in lower case.
std::string looseName(std::string_view name) {
  for (bool trimmed = true; trimmed;) {
    trimmed = false;
    while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) {
      name.remove_prefix(1);
      trimmed = true;
    }
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) {
      name.remove_suffix(1);
      trimmed = true;
    }
    if (name.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
      name.remove_prefix(kByteOrderMark.size());
      trimmed = true;
    }
  }
  std::string out(name);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace

bool isInputColumn(std::string_view column, int field) {
  return column == inputName(field) ||
         column == columnName(inputName(field), quantityOf(field), UnitSystem::metric);
}

namespace {

// A case list taken in record by record: the header first, then one case
// per record.
class CaseListBuilder {
 public:
  CaseListBuilder(std::string_view name, UnitSystem units, const std::array<bool, 7>& forbidden, bool tsv,
                  const CaseValueCheck& check)
      : name_(name), units_(units), forbidden_(forbidden), tsv_(tsv), check_(check) {}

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
  bool addCase(const CsvRecord& record);

  std::string_view name_;
  UnitSystem units_;
  const std::array<bool, 7>& forbidden_;
  bool tsv_;
  const CaseValueCheck& check_;
  std::vector<std::string> header_;
  std::vector<int> inputOf_;
  // The units of each input column: the table's for a plain name, metric
  // for a name with its unit.
  std::vector<UnitSystem> unitsOf_;
  CaseListParse result_;
};

bool CaseListBuilder::readHeader(const CsvRecord& header) {
  const std::string_view name = name_;
  inputOf_.assign(header.fields.size(), -1);
  unitsOf_.assign(header.fields.size(), units_);
  std::set<std::string> seen;
  CaseList& list = result_.list;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const CsvField& field = header.fields[c];
    if (field.text.empty()) return fail(at(name, field) + "a column has no name");
    if (!seen.insert(field.text).second) {
      return fail(at(name, field) + "the column " + text::quoteValue(field.text) + " appears twice");
    }
    for (int i = 0; i < 7; ++i) {
      if (!isInputColumn(field.text, i)) continue;
      if (list.given[i]) {
        return fail(at(name, field) + "a second column for the " +
                    std::string(inputName(i)) + " (" + text::quoteValue(field.text) + ")");
      }
      if (forbidden_[i]) {
        return fail(at(name, field) + "the column " + text::quoteValue(field.text) +
                    " cannot be given with --solve " + std::string(inputName(i)));
      }
      inputOf_[c] = i;
      if (field.text != inputName(i)) unitsOf_[c] = UnitSystem::metric;
      list.given[i] = true;
    }
    if (inputOf_[c] < 0) {
      // A column meant as an input must not pass through while the input
      // takes its option's value.
      const std::string loose = looseName(field.text);
      for (int i = 0; i < 7; ++i) {
        if (!isInputColumn(loose, i)) continue;
        return fail(at(name, field) + "the column " + text::quoteValue(field.text) +
                    " is not read as the " + std::string(inputName(i)) + ": name it " +
                    text::quoteName(loose));
      }
      if (tsv_ && field.text.find_first_of("\t\r\n") != std::string::npos) {
        return fail(at(name, field) + "a tab or line end cannot be written as TSV");
      }
      list.passThroughNames.push_back(field.text);
    }
  }
  for (const CsvField& field : header.fields) header_.push_back(field.text);
  return true;
}

bool CaseListBuilder::addCase(const CsvRecord& record) {
  const std::string_view name = name_;
  if (record.fields.size() != header_.size()) {
    const std::string counts = std::to_string(record.fields.size()) + " fields where the header has " +
                               std::to_string(header_.size());
    CsvField where;
    where.line = record.line;
    where.column = record.fields.size() < header_.size() ? record.endColumn
                                                         : record.fields[header_.size()].column;
    return fail(at(name, where) + "the line has " + counts);
  }
  Case entry;
  for (std::size_t c = 0; c < record.fields.size(); ++c) {
    const CsvField& field = record.fields[c];
    const int input = inputOf_[c];
    if (input < 0) {
      if (tsv_ && field.text.find_first_of("\t\r\n") != std::string::npos) {
        return fail(at(name, field) + "a tab or line end cannot be written as TSV");
      }
      entry.passThrough.push_back(field.text);
      continue;
    }
    double typed = 0;
    std::string error;
    if (field.text.find_first_of("\r\n") != std::string::npos) {
      return fail(at(name, field) + header_[c] + ": " + text::quoteValue(field.text) + " is not a number");
    }
    if (!parseNumber(field.text, typed, error)) return fail(at(name, field) + header_[c] + ": " + error);
    const float value = typedFloat(typed);
    const std::string reason = check_(input, value, unitsOf_[c]);
    if (!reason.empty()) {
      return fail(at(name, field) + header_[c] + ": " + text::quoteValue(field.text) + " " + reason);
    }
    // A metric column of an imperial table: in the model's units, which
    // are the table's; converted once from the stored float.
    entry.values[static_cast<std::size_t>(input)] =
        unitsOf_[c] == units_ ? value : toModelUnits(value, quantityOf(input), unitsOf_[c]);
  }
  result_.list.cases.push_back(std::move(entry));
  return true;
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

CaseListParse readCaseList(const CaseBytes& read, std::string_view name, UnitSystem units,
                           const std::array<bool, 7>& forbidden, bool tsv, const CaseValueCheck& check,
                           const CaseListBounds& bounds) {
  CaseListBuilder builder(name, units, forbidden, tsv, check);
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
      const CsvParse csv = parseCsv(text, line);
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

CaseListParse parseCaseList(std::string_view text, std::string_view name, UnitSystem units,
                            const std::array<bool, 7>& forbidden, bool tsv,
                            const CaseValueCheck& check) {
  const CaseBytes fromText = [&text](char* buffer, std::size_t capacity, std::string&) {
    const std::size_t count = std::min(capacity, text.size());
    std::copy_n(text.data(), count, buffer);
    text.remove_prefix(count);
    return static_cast<std::ptrdiff_t>(count);
  };
  return readCaseList(fromText, name, units, forbidden, tsv, check, CaseListBounds{});
}

}  // namespace armorpen::table
