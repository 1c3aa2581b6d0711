#include "case_reader.h"

#include <algorithm>
#include <cstring>
#include <set>

#include "case_columns.h"
#include "plain_number.h"
#include "text/quoted.h"
#include "text/utf8.h"
#include "sweep.h"
#include "typed_value.h"

namespace armorpen::table {
namespace {

constexpr std::size_t kInputSlots = static_cast<std::size_t>(kInputCount);

std::string at(std::string_view name, const CsvField& field) {
  return std::string(name) + ":" + std::to_string(field.line) + ":" +
         std::to_string(field.column) + ": ";
}

std::string inputName(int input) { return std::string(kInputs[input].name); }

// Why a passed-through field (a cell, or a column's name) cannot be written
// in the table's format (`column` names it in the message); empty when it
// can.
std::string passThroughProblem(std::string_view name, const CaseListOptions& options, const CsvField& field,
                               std::string_view column) {
  if (options.tsv && field.text.find_first_of("\t\r\n") != std::string_view::npos) {
    return at(name, field) + "a tab or line end cannot be written as TSV";
  }
  if (!options.utf8Only) return "";
  const std::size_t bad = text::utf8FirstInvalid(field.text);
  if (bad == std::string_view::npos) return "";
  static constexpr char kHex[] = "0123456789ABCDEF";
  const auto byte = static_cast<unsigned char>(field.text[bad]);
  const std::string hex = {'0', 'x', kHex[byte >> 4], kHex[byte & 15]};
  return at(name, field) + std::string(column) + ": " + text::quoteValue(std::string(field.text)) +
         " is not UTF-8 (byte " + std::to_string(bad + 1) + " is " + hex + "), and " +
         std::string(options.utf8Format) +
         " holds only UTF-8: convert the list (iconv -f latin1 -t utf-8 for Latin-1), "
         "or write CSV or TSV, which keep its bytes as they are";
}

// Reads the header record into `columns` and the list's own columns;
// returns the refusal, or an empty text.
class HeaderReader {
 public:
  HeaderReader(std::string_view name, const CaseListOptions& options, ListColumns& columns, CaseList& list)
      : name_(name), options_(options), columns_(columns), list_(list) {}

  std::string read(const CsvRecord& header) {
    columns_.inputOf.assign(header.fields.size(), -1);
    columns_.unitsOf.assign(header.fields.size(), options_.units);
    list_.tableUnits = options_.units;
    list_.columnUnits.fill(options_.units);
    std::set<std::string_view> seen;
    for (std::size_t c = 0; c < header.fields.size(); ++c) {
      const CsvField& field = header.fields[c];
      if (field.text.empty()) return at(name_, field) + "a column has no name";
      if (!seen.insert(field.text).second) {
        return at(name_, field) + "the column " + text::quoteValue(std::string(field.text)) + " appears twice";
      }
      std::string problem = readColumn(field, c);
      if (!problem.empty()) return problem;
    }
    if (!options_.passThroughOnly && std::find(list_.given.begin(), list_.given.end(), true) == list_.given.end()) {
      return at(name_, header.fields.front()) +
             "the header names no input, so every case would take the options' values; " +
             understoodColumnNames() +
             " (--pass-through-only reads a list of labels to cross with the options)";
    }
    for (const CsvField& field : header.fields) columns_.names.emplace_back(field.text);
    return "";
  }

 private:
  std::string readColumn(const CsvField& field, std::size_t c) {
    const std::string name(field.text);
    const std::string where = at(name_, field) + "the column " + text::quoteValue(name);
    const CaseColumn column = recogniseColumn(name);
    switch (column.kind) {
      case CaseColumn::Kind::refused:
        return where + " " + column.problem + "; " + understoodColumnNames();
      case CaseColumn::Kind::passThrough:
        if (std::string problem = passThroughProblem(name_, options_, field, "the column name"); !problem.empty()) {
          return problem;
        }
        list_.passThroughNames.push_back(name);
        return "";
      case CaseColumn::Kind::input: break;
    }
    const int i = column.input;
    const std::size_t k = static_cast<std::size_t>(i);
    if (options_.passThroughOnly) {
      return where + " names the " + inputName(i) + ", but --pass-through-only says the list holds labels only";
    }
    if (list_.given[k]) {
      return at(name_, field) + "a second column for the " + inputName(i) + " (" + text::quoteValue(name) + ")";
    }
    if (options_.forbidden[k]) return where + " cannot be given with --solve " + inputName(i);
    columns_.inputOf[c] = i;
    columns_.unitsOf[c] = column.units.value_or(options_.units);
    list_.columnUnits[k] = columns_.unitsOf[c];
    list_.given[k] = true;
    return "";
  }

  std::string_view name_;
  const CaseListOptions& options_;
  ListColumns& columns_;
  CaseList& list_;
};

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

}  // namespace

std::string readListHeader(const CsvRecord& header, std::string_view name, const CaseListOptions& options,
                           ListColumns& columns, CaseList& list) {
  return HeaderReader(name, options, columns, list).read(header);
}

CaseReader::CaseReader(std::string_view name, const CaseListOptions& options, const ListColumns& columns,
                       const CaseList& layout)
    : name_(name), options_(options), columns_(columns) {
  cases_.given = layout.given;
  cases_.columnUnits = layout.columnUnits;
  cases_.tableUnits = layout.tableUnits;
  cases_.passThroughNames = layout.passThroughNames;
  passThrough_.resize(layout.passThroughNames.size());
  // Where each input's value goes among the case's given values.
  std::size_t n = 0;
  for (std::size_t k = 0; k < kInputSlots; ++k) slotOf_[k] = layout.given[k] ? n++ : 0;
  acceptedBits_.assign(n * kAcceptedPlaces, kNoFloatBits);
}

bool CaseReader::acceptQuietly(std::size_t input, std::size_t c, float value) {
  const std::size_t slot = slotOf_[input];
  if (!(accepted_[slot] && std::memcmp(&values_[slot], &value, sizeof value) == 0)) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    std::uint32_t& place = acceptedBits_[slot * kAcceptedPlaces + ((bits * 0x9e3779b1u) >> 20)];
    if (place != bits) {
      if (!passes(input, c, value)) return false;
      place = bits;
    }
  }
  values_[slot] = value;
  accepted_[slot] = true;
  return true;
}

bool CaseReader::passes(std::size_t input, std::size_t c, float value) const {
  return options_.check(static_cast<int>(input), value, columns_.unitsOf[c]).empty();
}

std::string CaseReader::read(std::string_view text, std::uint32_t firstLine, char delimiter) {
  const auto take = [this](const CsvRecord& record) { return add(record); };
  const char mark = options_.decimalComma ? ',' : '.';
  // Quoted fields take the full reading, and so does a list whose decimal
  // mark is its delimiter (a number with a fraction is quoted there).
  if (mark == delimiter || std::memchr(text.data(), '"', text.size()) != nullptr) {
    return parseCsv(text, firstLine, delimiter, take);
  }
  // Without quotes a record is a line. Each is read at once where it is
  // plain (the right fields, plain numbers that pass); any other line (an
  // empty one, a refusal) is read again the full way, which gives it the
  // same record or the refusal with its place.
  const char* p = text.data();
  const char* const end = p + text.size();
  for (std::uint32_t line = firstLine; p != end; ++line) {
    if (readPlainLine(p, end, delimiter, mark)) continue;
    const void* lineEnd = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    const char* const next = lineEnd == nullptr ? end : static_cast<const char*>(lineEnd) + 1;
    std::string problem = parseCsv(std::string_view(p, static_cast<std::size_t>(next - p)), line, delimiter, take);
    if (!problem.empty() || !error_.empty()) return problem;
    p = next;
  }
  return "";
}

bool CaseReader::readPlainLine(const char*& at, const char* end, char delimiter, char mark) {
  const std::size_t columns = columns_.names.size();
  const bool limited = options_.tsv || options_.utf8Only;
  const char* p = at;
  std::size_t j = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const bool last = c + 1 == columns;
    const char* const start = p;
    const int input = columns_.inputOf[c];
    if (input >= 0) {
      double typed = 0;
      p = scanPlainNumber(p, end, mark, typed);
      // A plain number is below 2^64, far inside the float range.
      if (p == nullptr || !acceptQuietly(static_cast<std::size_t>(input), c, static_cast<float>(typed))) return false;
    } else {
      while (p != end && *p != delimiter && *p != '\n' && *p != '\r') ++p;
      const std::string_view field(start, static_cast<std::size_t>(p - start));
      if (limited && !passThroughProblem(name_, options_, CsvField{field, 0, 0}, columns_.names[c]).empty()) {
        return false;
      }
      passThrough_[j++] = field;
    }
    // The field ends with the delimiter, or the last one with the line.
    if (!last) {
      if (p == end || *p != delimiter) return false;
      ++p;
    } else if (p != end) {
      if (*p == '\r' && p + 1 != end && p[1] == '\n') {
        p += 2;
      } else if (*p == '\n') {
        ++p;
      } else {
        return false;
      }
    }
  }
  // A line with no field at all (an empty line) is no case.
  if (p == at + 1 || (p == at + 2 && *at == '\r')) return false;
  cases_.add(values_.data(), passThrough_.data());
  at = p;
  return true;
}

bool CaseReader::add(const CsvRecord& record) {
  const std::size_t columns = columns_.names.size();
  if (record.fields.size() != columns) {
    const std::string counts =
        std::to_string(record.fields.size()) + " fields where the header has " + std::to_string(columns);
    CsvField where;
    where.line = record.line;
    where.column = record.fields.size() < columns ? record.endColumn : record.fields[columns].column;
    return fail(at(name_, where) + "the line has " + counts);
  }
  std::size_t j = 0;
  for (std::size_t c = 0; c < columns; ++c) {
    const CsvField& field = record.fields[c];
    if (columns_.inputOf[c] >= 0) {
      if (!readValue(field, c)) return false;
      continue;
    }
    // Only a TSV or UTF-8 output limits what a field may hold.
    if (options_.tsv || options_.utf8Only) {
      if (std::string problem = passThroughProblem(name_, options_, field, columns_.names[c]); !problem.empty()) {
        return fail(problem);
      }
    }
    passThrough_[j++] = field.text;
  }
  cases_.add(values_.data(), passThrough_.data());
  return true;
}

bool CaseReader::readValue(const CsvField& field, std::size_t c) {
  const std::string_view cell = field.text;
  double typed = 0;
  if (!readPlainNumber(cell, options_.decimalComma ? ',' : '.', typed) && !readOtherNumber(field, c, typed)) {
    return false;
  }
  return acceptValue(field, c, typedFloat(typed));
}

bool CaseReader::readOtherNumber(const CsvField& field, std::size_t c, double& typed) {
  // The place is written out only for a refusal.
  const auto refuse = [&](const std::string& problem) {
    return fail(at(name_, field) + columns_.names[c] + ": " + problem);
  };
  const std::string_view cell = field.text;
  // What the cell holds besides digits, in one look at each byte.
  bool blank = true, lineEnd = false, hasPoint = false;
  std::size_t comma = std::string_view::npos, commas = 0;
  for (std::size_t i = 0; i < cell.size(); ++i) {
    const char ch = cell[i];
    if (ch >= '0' && ch <= '9') {
      blank = false;
      continue;
    }
    if (ch != ' ' && ch != '\t') blank = false;
    if (ch == '\r' || ch == '\n') lineEnd = true;
    if (ch == '.') hasPoint = true;
    if (ch == ',') {
      if (commas++ == 0) comma = i;
    }
  }
  if (blank) return refuse("the cell is empty");
  if (lineEnd) return refuse(text::quoteValue(std::string(cell)) + " is not a number");
  // A decimal comma becomes a point; with --decimal-comma a point is never
  // a decimal point, so a number holding one (1.600, a thousands-grouped
  // 1600) is refused rather than read as something else.
  if (options_.decimalComma && hasPoint) return refuse(pointProblem(cell));
  char converted[64];
  std::string_view number = cell;
  const bool decimalComma = commas == 1 && !hasPoint;
  if (decimalComma) {
    if (!options_.decimalComma) {
      std::string pointed(cell);
      pointed[comma] = '.';
      return refuse(text::quoteValue(std::string(cell)) + " has a decimal comma; --decimal-comma reads it as " +
                    text::quoteValue(pointed));
    }
    if (cell.size() > sizeof converted) return refuse(text::quoteValue(std::string(cell)) + " is not a number");
    std::copy(cell.begin(), cell.end(), converted);
    converted[comma] = '.';
    number = std::string_view(converted, cell.size());
  }
  std::string error;
  if (!parseNumber(number, typed, error)) {
    return refuse(decimalComma ? text::quoteValue(std::string(cell)) + " is not a number" : error);
  }
  return true;
}


bool CaseReader::acceptValue(const CsvField& field, std::size_t c, float value) {
  const int input = columns_.inputOf[c];
  if (acceptQuietly(static_cast<std::size_t>(input), c, value)) return true;
  const std::string reason = options_.check(input, value, columns_.unitsOf[c]);
  return fail(at(name_, field) + columns_.names[c] + ": " + text::quoteValue(std::string(field.text)) + " " + reason);
}

}  // namespace armorpen::table
