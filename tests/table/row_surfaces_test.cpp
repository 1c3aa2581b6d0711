// The table program writes the library's rows: for each row at the edges
// (tests/support/edge_rows.tsv, which the Python and page tests read too)
// the program's record is the library's evaluateRow, field by field, and a
// value the program refuses on its own is refused with the row's reason.

#include <gtest/gtest.h>

#include <armorpen/armorpen.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "table_test_support.h"

namespace armorpen::table {
namespace {

using test_support::runTable;
using test_support::split;

struct EdgeRow {
  std::string line;
  UnitSystem units = UnitSystem::imperial;
  SolvedInput solved = SolvedInput::none;
  std::vector<std::pair<std::string, std::string>> given;  // name, text
};

std::vector<EdgeRow> edgeRows() {
  std::ifstream file(ARMORPEN_EDGE_ROWS);
  EXPECT_TRUE(file) << ARMORPEN_EDGE_ROWS;
  std::vector<EdgeRow> rows;
  std::string line;
  while (std::getline(file, line)) {
    if (line.empty() || line[0] == '#') continue;
    const std::vector<std::string> parts = split(line, "\t");
    EdgeRow row;
    row.line = line;
    row.units = parts[0] == "metric" ? UnitSystem::metric : UnitSystem::imperial;
    row.solved = parts[1] == "thickness"   ? SolvedInput::thickness
                 : parts[1] == "obliquity" ? SolvedInput::obliquity
                                           : SolvedInput::none;
    for (std::size_t i = 2; i < parts.size(); ++i) {
      const std::size_t equals = parts[i].find('=');
      row.given.emplace_back(parts[i].substr(0, equals), parts[i].substr(equals + 1));
    }
    rows.push_back(row);
  }
  return rows;
}

// The fields of a row as the table program writes them as CSV (no field of
// these rows needs quoting).
std::vector<std::string> fieldsOf(const Row& row) {
  const auto figure = [](const std::optional<float>& value) {
    return value ? formatFigure(*value, FigureStyle::table) : std::string();
  };
  std::vector<std::string> fields;
  for (const RowColumn& column : rowColumns(row.units, row.solved)) {
    switch (column.kind) {
      case ColumnKind::solved: fields.push_back(figure(row.solvedValue)); break;
      case ColumnKind::input: fields.push_back(figure(row.inputs.*kInputs[column.index].member)); break;
      case ColumnKind::mode: fields.push_back(row.accepted() ? modeName(row.results.mode) : ""); break;
      case ColumnKind::figure: fields.push_back(figure(row.figures[column.index])); break;
      case ColumnKind::complete:
        fields.push_back(!row.accepted() ? "" : row.results.complete ? "true" : "false");
        break;
      case ColumnKind::rejected: fields.push_back(row.refusal); break;
    }
  }
  return fields;
}

TEST(RowSurfacesTest, TheTableProgramWritesTheLibrarysRowOrItsReason) {
  const std::vector<EdgeRow> rows = edgeRows();
  ASSERT_FALSE(rows.empty());
  for (const EdgeRow& edge : rows) {
    SCOPED_TRACE(edge.line);
    RunInputs given;
    std::vector<std::string> args{"--units", edge.units == UnitSystem::metric ? "metric" : "imperial"};
    if (edge.solved != SolvedInput::none) {
      args.insert(args.end(), {"--solve", std::string(solvedInputOf(edge.solved)->name)});
    }
    for (const auto& [name, value] : edge.given) {
      const InputDescriptor* input = findInput(name);
      ASSERT_NE(input, nullptr) << name;
      given.*input->member = entryToNumber(value);
      args.insert(args.end(), {"--" + name, value});
    }
    const Row row = evaluateRow(given, edge.units, edge.solved);
    const test_support::ProgramRun run = runTable(args);
    if (run.status == 2) {
      // A value refused on its own refuses the command, with the reason of
      // the row's first problem.
      ASSERT_FALSE(row.accepted()) << run.err;
      const InputProblem& first = row.problems.front();
      const std::string name(inputOf(first.field).name);
      std::string value;
      for (const auto& [n, v] : edge.given) {
        if (n == name) value = v;
      }
      EXPECT_EQ(run.err, "armorpen-table: --" + name + ": " + value + " " + first.reason + "\n");
      continue;
    }
    const std::vector<std::string> lines = split(run.out, "\n");
    ASSERT_GE(lines.size(), 2u) << run.err;
    std::vector<std::string> names;
    for (const RowColumn& column : rowColumns(edge.units, edge.solved)) names.push_back(column.name);
    EXPECT_EQ(split(lines[0], ","), names);
    EXPECT_EQ(split(lines[1], ","), fieldsOf(row));
    EXPECT_EQ(run.status, row.accepted() ? 0 : 3);
  }
}

}  // namespace
}  // namespace armorpen::table
