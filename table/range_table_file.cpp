/*
 * Turns the text of a CSV file into a range table in the model's units, or into one message that
 * says where reading failed. The records are first copied whole; the header then gives each known
 * column its field index and its factor. Each later record is converted and checked through these
 * two arrays, and the rows are sorted by range at the end. The first problem met ends the parse.
 */
#include "range_table_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

#include "csv_reader.h"
#include "sweep.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

namespace tr = armorpen::trajectory;

// Indexes kReadColumns and the arrays of parseRangeTable, so the order here and the order of that
// table must agree; kColumns is the count and stays last.
enum Column : std::size_t { kRange, kVelocity, kFall, kTime, kElevation, kColumns };

// A column's names and the units it may be given in, each with its factor
// to the model's unit (yards, feet/second, degrees, seconds).
struct UnitSpelling {
  // Empty in the unused places of the units array, which the loops in recognise skip.
  std::string_view spelling;
  double toModel;
};
struct ReadColumn {
  // The first name is the one shown in messages; an empty one is an unused place.
  std::array<std::string_view, 2> names;
  std::array<UnitSpelling, 8> units;
  double imperial;  // factor of a plain name in each system
  double metric;
  bool required;
};
// Inverted because the constants give metres per yard and per foot, while a value read is
// multiplied to reach yards or feet per second.
constexpr double kYardsPerMetre = 1.0 / tr::kMetresPerYard;
constexpr double kFpsPerMs = 1.0 / tr::kMetresPerFoot;
const ReadColumn kReadColumns[kColumns] = {
    {{"range", ""},
     {{{"yd", 1}, {"yds", 1}, {"yard", 1}, {"yards", 1}, {"m", kYardsPerMetre},
       {"metre", kYardsPerMetre}, {"metres", kYardsPerMetre}, {"meters", kYardsPerMetre}}},
     1, kYardsPerMetre, true},
    {{"velocity", "striking_velocity"},
     {{{"fps", 1}, {"ft_s", 1}, {"feet_second", 1}, {"m_s", kFpsPerMs}}},
     1, kFpsPerMs, true},
    {{"angle_of_fall", ""}, {{{"deg", 1}, {"degree", 1}, {"degrees", 1}}}, 1, 1, true},
    {{"time_of_flight", ""}, {{{"s", 1}, {"sec", 1}, {"second", 1}, {"seconds", 1}}}, 1, 1, false},
    {{"elevation", ""}, {{{"deg", 1}, {"degree", 1}, {"degrees", 1}}}, 1, 1, false},
};

// Brings a header cell to the form the tables above are spelled in: "Velocity (ft/s)" becomes
// "velocity (ft_s)", whose unit then matches ft_s.
std::string loose(std::string_view name) {
  while (!name.empty() && (name.front() == ' ' || name.front() == '\t')) name.remove_prefix(1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
  // A UTF-8 byte order mark left in front of the first name would keep it from matching.
  if (name.substr(0, 3) == "\xef\xbb\xbf") name.remove_prefix(3);
  std::string out;
  for (char c : name) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    out += c == '/' ? '_' : c;
  }
  return out;
}

// Three outcomes: a column with its factor, a problem that refuses the table, or neither, for a
// column that is left alone.
struct Recognised {
  std::optional<Column> column;
  double factor = 1;
  std::string problem;
};

// Expects a name that loose has reduced. A plain name takes the factor of the unit system, a name
// with a unit the factor of that unit. Any other ending, as in "rangefinder", is no match, but
// "range_x" counts as a range in an unknown unit and is refused.
Recognised recognise(const std::string& name, UnitSystem units) {
  Recognised out;
  for (std::size_t c = 0; c < kColumns; ++c) {
    const ReadColumn& known = kReadColumns[c];
    for (std::string_view base : known.names) {
      if (base.empty()) continue;
      std::optional<std::string> unit;
      if (name == base) {
        out.column = static_cast<Column>(c);
        out.factor = units == UnitSystem::metric ? known.metric : known.imperial;
        return out;
      }
      const std::string b(base);
      // At least one character must follow the separator, so "range_" alone is not taken for a
      // range with a unit.
      if (name.size() > b.size() + 1 && name.compare(0, b.size(), b) == 0) {
        const char after = name[b.size()];
        if (after == '_') unit = name.substr(b.size() + 1);
        if ((after == ' ' || after == '(' || after == '[') &&
            (name.back() == ')' || name.back() == ']')) {
          // Drops the closing bracket, then the blanks and opening brackets: "velocity (ft_s)"
          // leaves " (ft_s" and then "ft_s".
          std::string inner = name.substr(b.size(), name.size() - b.size() - 1);
          inner.erase(std::remove_if(inner.begin(), inner.end(),
                                     [](char ch) { return ch == ' ' || ch == '(' || ch == '['; }),
                      inner.end());
          unit = inner;
        }
      }
      if (!unit) continue;
      for (const UnitSpelling& spelling : known.units) {
        // "range ()" gives an empty unit, which without the first test would match an unused place
        // and its factor 0.
        if (!spelling.spelling.empty() && spelling.spelling == *unit) {
          out.column = static_cast<Column>(c);
          out.factor = spelling.toModel;
          return out;
        }
      }
      // Worded to follow the quoted header cell, which the caller puts in front.
      out.problem = "names the " + b + " in " + text::quoteValue(*unit) + ", a unit not read here; its units are ";
      bool first = true;
      for (const UnitSpelling& spelling : known.units) {
        if (spelling.spelling.empty()) continue;
        out.problem += (first ? "" : ", ") + std::string(spelling.spelling);
        first = false;
      }
      return out;
    }
  }
  return out;
}

std::string where(const std::string& name, const CsvField& field) {
  return name + ":" + std::to_string(field.line) + ":" + std::to_string(field.column);
}

// The records of a text, kept whole with their fields' bytes: a range table
// is small, and its rows are looked at again after the header.
struct KeptRecords {
  std::vector<CsvRecord> records;
  // A deque, because adding to its end leaves the strings already there in place; a vector would
  // move them as it grows and leave views of short strings dangling. For the same reason a copy of
  // this struct would still view the strings of the one it was copied from.
  std::deque<std::string> texts;  // what the records' fields view
  std::string error;
};

KeptRecords readRecords(std::string_view text) {
  KeptRecords out;
  out.error = parseCsv(text, 1, ',', [&out](const CsvRecord& record) {
    CsvRecord kept = record;
    // Points the kept field at a copy owned here, so it does not depend on how long the reader's
    // bytes last.
    for (CsvField& field : kept.fields) field.text = out.texts.emplace_back(field.text);
    out.records.push_back(std::move(kept));
    return true;
  });
  return out;
}

}  // namespace

RangeTableParse parseRangeTable(std::string_view text, const std::string& name, UnitSystem units) {
  RangeTableParse out;
  const KeptRecords csv = readRecords(text);
  if (!csv.error.empty()) {
    out.error = name + ":" + csv.error;
    return out;
  }
  if (csv.records.empty()) {
    out.error = name + ": the range table is empty";
    return out;
  }
  const CsvRecord& header = csv.records.front();
  // For each column, its field's index in the header, empty when the column is absent.
  std::array<std::optional<std::size_t>, kColumns> at;
  std::array<double, kColumns> factor{};
  for (std::size_t f = 0; f < header.fields.size(); ++f) {
    const CsvField& field = header.fields[f];
    const Recognised r = recognise(loose(field.text), units);
    if (!r.problem.empty()) {
      out.error = where(name, field) + ": " + text::quoteValue(field.text) + " " + r.problem;
      return out;
    }
    if (!r.column) continue;
    // Two spellings of one column also meet here, such as velocity beside striking_velocity, or
    // range_yd beside range_m.
    if (at[*r.column]) {
      out.error = where(name, field) + ": " + text::quoteValue(field.text) + " names the " +
                  std::string(kReadColumns[*r.column].names[0]) + " a second time";
      return out;
    }
    at[*r.column] = f;
    factor[*r.column] = r.factor;
  }
  for (std::size_t c = 0; c < kColumns; ++c) {
    if (kReadColumns[c].required && !at[c]) {
      out.error = name + ":" + std::to_string(header.line) + ": the range table has no " +
                  std::string(kReadColumns[c].names[0]) + " column (it needs range, velocity and " +
                  "angle_of_fall; time_of_flight and elevation may be given)";
      return out;
    }
  }
  auto table = std::make_shared<tr::RangeTable>();
  std::vector<std::pair<tr::RangeTableRow, const CsvField*>> rows;
  table->hasTimeOfFlight = at[kTime].has_value();
  table->hasElevation = at[kElevation].has_value();
  for (std::size_t r = 1; r < csv.records.size(); ++r) {
    const CsvRecord& record = csv.records[r];
    // With the counts equal, the indices taken from the header hold for this record too.
    if (record.fields.size() != header.fields.size()) {
      out.error = name + ":" + std::to_string(record.line) + ": the record has " +
                  std::to_string(record.fields.size()) + " fields, the header " +
                  std::to_string(header.fields.size());
      return out;
    }
    std::array<std::optional<double>, kColumns> values;
    for (std::size_t c = 0; c < kColumns; ++c) {
      if (!at[c]) continue;
      const CsvField& field = record.fields[*at[c]];
      double value = 0;
      std::string problem;
      if (!parseNumber(field.text, value, problem)) {
        out.error = where(name, field) + ": " + std::string(kReadColumns[c].names[0]) + ": " +
                    text::quoteValue(field.text) + " is not a number";
        return out;
      }
      // Converted before the check, so the bounds are in model units; the angle columns have
      // factor 1, so 90 stands for degrees as written.
      value *= factor[c];
      const bool positive = c == kVelocity;
      const bool angle = c == kFall || c == kElevation;
      // The comparisons are negated so that a NaN, for which each of them is false, is refused as
      // well.
      if ((positive && !(value > 0)) || (!positive && !(value >= 0)) || (angle && !(value < 90))) {
        out.error = where(name, field) + ": " + std::string(kReadColumns[c].names[0]) + ": " +
                    text::quoteValue(field.text) +
                    (positive ? " must be greater than 0" : angle ? " must be at least 0 and below 90 degrees" : " must be at least 0");
        return out;
      }
      values[c] = value;
    }
    tr::RangeTableRow row;
    // These three columns are required, so their values are set by now; the time and the elevation
    // stay empty when the table has no such column.
    row.range = *values[kRange];
    row.strikingVelocity = *values[kVelocity];
    row.angleOfFall = *values[kFall];
    row.timeOfFlight = values[kTime];
    row.elevation = values[kElevation];
    // The range's field goes along with the row, so a repeat found after sorting can still be
    // reported at its place in the file. The pointer holds because csv is not changed after it is
    // read.
    rows.emplace_back(row, &record.fields[*at[kRange]]);
  }
  if (rows.empty()) {
    out.error = name + ": the range table has no rows";
    return out;
  }
  // Stable, so rows of equal range keep the file's order and the message below points at the later
  // one.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const auto& a, const auto& b) { return a.first.range < b.first.range; });
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // Sorting has put equal ranges side by side, so a look at the row before is enough. They are
    // compared as converted numbers: 100 and 100.0 are the same range.
    if (i > 0 && rows[i].first.range == rows[i - 1].first.range) {
      out.error = where(name, *rows[i].second) + ": range: " + text::quoteValue(rows[i].second->text) +
                  " is given twice";
      return out;
    }
    table->rows.push_back(rows[i].first);
  }
  // Set at the very end, so a parse that returned with an error has a null table.
  out.table = std::move(table);
  return out;
}

}  // namespace armorpen::table
