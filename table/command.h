#ifndef ARMORPEN_TABLE_COMMAND_H
#define ARMORPEN_TABLE_COMMAND_H

// What one armorpen-table command line asks for, read and checked before a
// row is made: the rows (sweeps and the case list), how they are written,
// and the chart they may go to instead.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart_data.h"
#include "immune_zone_table.h"
#include "row_plan.h"
#include "row_writer.h"
#include "table_program.h"

namespace armorpen::table {

inline constexpr const char* kProgramName = "armorpen-table";

// The most rows one chart is drawn from.
inline constexpr std::uint64_t kMaxChartRows = 200'000;

struct ChartRequest {
  std::string path;
  int x = 0;    // the input along the horizontal axis
  FigureRef y;  // the figure up the vertical one
  std::vector<LabelColumn> label{};  // what names the curves (--label)
};

// --card: a printed card of the thickest plate penetrated by range (rows)
// and horizontal angle of the line of fire (columns).
struct CardRequest {
  std::string path;
  std::vector<double> angles;  // degrees
};

struct Command {
  RowPlan plan;
  TableLayout layout;
  bool header = true;
  bool workbook = false;  // --format xlsx: the rows go into a workbook
  unsigned jobs = 1;
  std::uint64_t evaluationsPerRow = 1;  // about; sizes the chunks of rows
  std::optional<ChartRequest> chart;
  std::optional<FitRequest> fit;  // --fit-form-factor: one row of the fit instead
  std::optional<ImmuneRequest> immune;  // --immune-zone: one row per gun instead
  std::optional<CardRequest> card;      // --card: a card drawn from the rows instead
};

// What the command line asks for: a command, a rejection (its message
// starts with the option's name), or, for --help and --version, neither but
// a text for standard output.
struct ParseOutcome {
  std::optional<Command> command;
  std::optional<std::string> error;
  std::string text;
};

// Reads `argv[0..argc)`; a case list is read through `io` as well.
ParseOutcome parseOptions(int argc, const char* const* argv, const ProgramIo& io);

}  // namespace armorpen::table

#endif
