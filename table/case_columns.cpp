#include "case_columns.h"

#include <algorithm>
#include <set>
#include <vector>

#include "row_writer.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Spellings of units in column names besides the library's words for them
// (singular, plural, abbreviation and the metric column suffix).
struct ExtraSpellings {
  Quantity quantity;
  std::string_view spellings[3];
};
constexpr ExtraSpellings kImperialExtras[] = {
    {Quantity::length, {"in"}},
    {Quantity::weight, {"lb", "lbs"}},
    {Quantity::velocity, {"fps", "ft_s"}},
    {Quantity::angle, {"deg"}},
    {Quantity::percent, {"pct", "%"}},
};

// A name as a person may have meant it: without blanks or byte-order marks
// at its ends, in lower case.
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

// A unit as compared: in lower case, without blanks, "/" read as "_"
// (so "ft/s" and "ft_s" are one spelling).
std::string unitKey(std::string_view unit) {
  std::string key;
  for (char c : looseName(unit)) {
    if (c == ' ') continue;
    key += c == '/' ? '_' : c;
  }
  return key;
}

// Every spelling of the unit of `quantity` in `units`, as unitKey gives it.
// Quantities with one unit in both systems have their spellings under
// imperial only; a quantity without a unit has none.
std::vector<std::string> spellings(Quantity quantity, UnitSystem units) {
  const UnitDescriptor& unit = unitOf(quantity);
  std::vector<std::string> out;
  const auto add = [&](std::string_view spelling) {
    const std::string key = unitKey(spelling);
    if (!key.empty() && std::find(out.begin(), out.end(), key) == out.end()) out.push_back(key);
  };
  if (quantity == Quantity::none) return out;
  if (units == UnitSystem::metric) {
    if (!unit.changesWithSystem()) return out;
    std::string_view suffix = unit.metricColumnSuffix;
    if (!suffix.empty() && suffix.front() == '_') suffix.remove_prefix(1);
    add(suffix);
  } else {
    for (const ExtraSpellings& extra : kImperialExtras) {
      if (extra.quantity != quantity) continue;
      for (std::string_view spelling : extra.spellings) add(spelling);
    }
  }
  const UnitWords& words = unit.words(units);
  add(words.abbreviation);
  add(words.singular);
  add(words.plural);
  return out;
}

int inputNamed(std::string_view name) {
  for (int i = 0; i < kInputCount; ++i) {
    if (kInputs[i].name == name) return i;
  }
  return -1;
}

CaseColumn withUnit(int input, std::string_view unit) {
  CaseColumn column;
  column.input = input;
  const std::string key = unitKey(unit);
  const Quantity quantity = kInputs[input].unit.quantity;
  for (UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
    const std::vector<std::string> known = spellings(quantity, units);
    if (std::find(known.begin(), known.end(), key) == known.end()) continue;
    column.kind = CaseColumn::Kind::input;
    column.units = units;
    return column;
  }
  column.kind = CaseColumn::Kind::refused;
  const std::string name(kInputs[input].name);
  column.problem = "names the " + name + " in " + text::quoteValue(unit) +
                   ", a unit the table does not read";
  if (quantity == Quantity::none) {
    column.problem += " (the " + name + " has no unit: name it " + name + ")";
    return column;
  }
  std::vector<std::string> known = spellings(quantity, UnitSystem::imperial);
  for (const std::string& metric : spellings(quantity, UnitSystem::metric)) known.push_back(metric);
  column.problem += "; its units are ";
  for (std::size_t i = 0; i < known.size(); ++i) column.problem += (i == 0 ? "" : ", ") + known[i];
  return column;
}

// The name read as an input, with or without a unit; a pass-through column
// when it names none.
CaseColumn asInput(const std::string& loose) {
  const char last = loose.empty() ? '\0' : loose.back();
  if (last == ')' || last == ']') {
    const std::size_t open = loose.rfind(last == ')' ? '(' : '[');
    if (open != std::string::npos) {
      const int input = inputNamed(looseName(loose.substr(0, open)));
      if (input >= 0) return withUnit(input, loose.substr(open + 1, loose.size() - open - 2));
    }
  }
  if (const int input = inputNamed(loose); input >= 0) {
    CaseColumn column;
    column.kind = CaseColumn::Kind::input;
    column.input = input;
    return column;
  }
  for (int i = 0; i < kInputCount; ++i) {
    const std::string prefix = std::string(kInputs[i].name) + "_";
    if (loose.size() > prefix.size() && loose.compare(0, prefix.size(), prefix) == 0) {
      return withUnit(i, loose.substr(prefix.size()));
    }
  }
  return CaseColumn{};
}

// The names of the columns the table writes that are no inputs, in either
// unit system and with either solution.
bool isOutputColumn(const std::string& loose) {
  static const std::set<std::string> outputs = [] {
    std::set<std::string> names;
    for (UnitSystem units : {UnitSystem::imperial, UnitSystem::metric}) {
      for (SolvedInput solved : {SolvedInput::thickness, SolvedInput::obliquity}) {
        TableLayout layout;
        layout.units = units;
        layout.solved = solved;
        const RowWriter writer(layout);
        for (const std::string& name : writer.allColumnNames()) {
          if (asInput(name).kind != CaseColumn::Kind::input) names.insert(name);
        }
      }
    }
    return names;
  }();
  return outputs.count(loose) > 0;
}

}  // namespace

CaseColumn recogniseColumn(std::string_view name) {
  const std::string loose = looseName(name);
  if (isOutputColumn(loose)) return CaseColumn{};
  return asInput(loose);
}

std::string understoodColumnNames() {
  std::string text = "the inputs are ";
  for (int i = 0; i < kInputCount; ++i) {
    text += std::string(i == 0 ? "" : i + 1 == kInputCount ? " and " : ", ") +
            std::string(kInputs[i].name);
  }
  text += ", in any case, plain (in the units of --units) or with a unit after an underscore "
          "or in brackets (diameter_mm, \"velocity (ft/s)\"); the units are ";
  bool first = true;
  for (int i = 0; i < kInputCount; ++i) {
    const Quantity quantity = kInputs[i].unit.quantity;
    bool seen = false;
    for (int j = 0; j < i; ++j) seen = seen || kInputs[j].unit.quantity == quantity;
    if (seen || quantity == Quantity::none) continue;
    std::vector<std::string> known = spellings(quantity, UnitSystem::imperial);
    for (const std::string& metric : spellings(quantity, UnitSystem::metric)) known.push_back(metric);
    text += first ? "" : "; ";
    first = false;
    for (int j = i; j < kInputCount; ++j) {
      if (kInputs[j].unit.quantity == quantity) text += std::string(j == i ? "" : " and ") + std::string(kInputs[j].name);
    }
    text += " ";
    for (std::size_t k = 0; k < known.size(); ++k) text += (k == 0 ? "" : ", ") + known[k];
  }
  return text;
}

}  // namespace armorpen::table
