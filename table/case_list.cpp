#include "case_list.h"

#include <set>

#include "csv_reader.h"
#include "quoted_text.h"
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

CaseListParse parseCaseList(std::string_view text, std::string_view name, UnitSystem units,
                            const std::array<bool, 7>& forbidden, bool tsv,
                            const CaseValueCheck& check) {
  CaseListParse result;
  const auto fail = [&](std::string message) {
    result.list = CaseList{};
    result.error = std::move(message);
    return result;
  };
  // Spreadsheets begin the CSV they export with a byte-order mark.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    text.remove_prefix(kByteOrderMark.size());
  }
  const CsvParse csv = parseCsv(text);
  if (!csv.error.empty()) return fail(std::string(name) + ":" + csv.error);
  if (csv.records.empty()) return fail(std::string(name) + ": the case list is empty");

  // The header: which column is which.
  const CsvRecord& header = csv.records.front();
  std::vector<int> inputOf(header.fields.size(), -1);
  // The units of each input column: the table's for a plain name, metric
  // for a name with its unit.
  std::vector<UnitSystem> unitsOf(header.fields.size(), units);
  std::set<std::string> seen;
  CaseList& list = result.list;
  for (std::size_t c = 0; c < header.fields.size(); ++c) {
    const CsvField& field = header.fields[c];
    if (field.text.empty()) return fail(at(name, field) + "a column has no name");
    if (!seen.insert(field.text).second) {
      return fail(at(name, field) + "the column " + quotedText(field.text) + " appears twice");
    }
    for (int i = 0; i < 7; ++i) {
      if (!isInputColumn(field.text, i)) continue;
      if (list.given[i]) {
        return fail(at(name, field) + "a second column for the " +
                    std::string(inputName(i)) + " (" + quotedText(field.text) + ")");
      }
      if (forbidden[i]) {
        return fail(at(name, field) + "the column " + quotedText(field.text) +
                    " cannot be given with --solve " + std::string(inputName(i)));
      }
      inputOf[c] = i;
      if (field.text != inputName(i)) unitsOf[c] = UnitSystem::metric;
      list.given[i] = true;
    }
    if (inputOf[c] < 0) {
      // A column meant as an input must not pass through while the input
      // takes its option's value.
      const std::string loose = looseName(field.text);
      for (int i = 0; i < 7; ++i) {
        if (!isInputColumn(loose, i)) continue;
        return fail(at(name, field) + "the column " + quotedText(field.text) +
                    " is not read as the " + std::string(inputName(i)) + ": name it '" +
                    loose + "'");
      }
      if (tsv && field.text.find_first_of("\t\r\n") != std::string::npos) {
        return fail(at(name, field) + "a tab or line end cannot be written as TSV");
      }
      list.passThroughNames.push_back(field.text);
    }
  }

  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    const CsvRecord& record = csv.records[r];
    if (record.fields.size() != header.fields.size()) {
      const std::string counts = std::to_string(record.fields.size()) + " fields where the header has " +
                                 std::to_string(header.fields.size());
      CsvField where;
      where.line = record.line;
      where.column = record.fields.size() < header.fields.size()
                         ? record.endColumn
                         : record.fields[header.fields.size()].column;
      return fail(at(name, where) + "the line has " + counts);
    }
    Case entry;
    for (std::size_t c = 0; c < record.fields.size(); ++c) {
      const CsvField& field = record.fields[c];
      const int input = inputOf[c];
      if (input < 0) {
        if (tsv && field.text.find_first_of("\t\r\n") != std::string::npos) {
          return fail(at(name, field) + "a tab or line end cannot be written as TSV");
        }
        entry.passThrough.push_back(field.text);
        continue;
      }
      double typed = 0;
      std::string error;
      if (field.text.find_first_of("\r\n") != std::string::npos) {
        return fail(at(name, field) + header.fields[c].text + ": " + quotedText(field.text) +
                    " is not a number");
      }
      if (!parseNumber(field.text, typed, error)) {
        return fail(at(name, field) + header.fields[c].text + ": " + error);
      }
      const float value = typedFloat(typed);
      const std::string reason = check(input, value, unitsOf[c]);
      if (!reason.empty()) {
        return fail(at(name, field) + header.fields[c].text + ": " + quotedText(field.text) +
                    " " + reason);
      }
      // A metric column of an imperial table: in the model's units, which
      // are the table's; converted once from the stored float.
      entry.values[static_cast<std::size_t>(input)] =
          unitsOf[c] == units ? value : toModelUnits(value, quantityOf(input), unitsOf[c]);
    }
    list.cases.push_back(std::move(entry));
  }
  if (list.cases.empty()) return fail(std::string(name) + ": the case list has no cases");
  return result;
}

}  // namespace armorpen::table
