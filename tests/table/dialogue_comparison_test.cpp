// The table's rows against the results screen of piped dialogue sessions
// with the same entries.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "table_test_support.h"
#include "shell_command.h"

namespace armorpen::table {
namespace {

using test_support::csvRows;
using test_support::Row;
using test_support::runTable;
using test_support::split;

// One run's seven entries, as typed at the dialogue's questions.
struct Entries {
  const char* values[7];
  // Whether the velocity and obliquity are typed as the screen rounds them
  // (whole feet/second, tenths of a degree, below 80), so that the screen's
  // VS and OB lines show the table's input columns.
  bool screenShowsInputs;
};

const Entries kCases[] = {
    {{"3", "15", "3", "1", "0", "1500", "25"}, true},       // initial values
    {{"3", "15", "0.15", "1", "75", "720", "25"}, true},    // base-first, complete
    {{"3", "15", "0.15", "1", "75", "900", "25"}, true},    // nose-first by velocity
    {{"3", "15", "0.15", "1", "75", "685.6", "25"}, false}, // VS rounds onto the NBL
    {{"3", "15", "3", "1", "60", "1500", "25"}, true},      // always nose-first, short
    {{"3", "15", "1", "1", "60", "3000", "25"}, true},      // always nose-first, through
    {{"3", "15", "3", "1", "30", "1900", "25"}, true},
    {{"16", "2240", "12", "1", "30", "1100", "15"}, true},  // elongation adjustment
    {{"3", "15", "18", "1.2", "80", "3500", "25"}, false},  // both clamps
    {{"0.5", "1", "0.31", "0.9", "66.6", "2000", "12"}, true},
    {{"3", "15", "0.31", "1", "66", "800", "25"}, true},
    {{"7", "120", "0.5", "1.05", "1.05", "2900.4", "30"}, false},
};

// The number that follows `label` and its equals sign on `line`.
std::string figureAfter(const std::string& line, const std::string& label) {
  std::size_t at = line.find(label);
  if (at == std::string::npos) return "?";
  at = line.find('=', at + label.size());
  if (at == std::string::npos) return "?";
  std::size_t start = line.find_first_not_of(' ', at + 1);
  if (start == std::string::npos) return "?";
  return line.substr(start, line.find(' ', start) - start);
}

bool startsWith(const std::string& line, const std::string& prefix) {
  return line.rfind(prefix, 0) == 0;
}

// The table's columns as one results screen shows them. (Unused in a build
// without the dialogue program, like the reader below.)
[[maybe_unused]] Row screenRow(const std::vector<std::string>& lines) {
  Row row;
  bool alwaysNoseFirst = false;
  row["complete"] = "true";
  row["energy_ratio"] = "";
  for (const std::string& line : lines) {
    if (startsWith(line, "Navy Ballistic Limit =")) row["nbl"] = figureAfter(line, "Limit");
    if (startsWith(line, "Energy/Unit Hole Volume"))
      row["energy_density"] = figureAfter(line, "Volume");
    if (startsWith(line, "Energy Density X COS(OB)^2"))
      row["normal_energy_density"] = figureAfter(line, "^2");
    if (startsWith(line, "Navy B.L. (Nose-First Penetration) =")) {
      alwaysNoseFirst = line.find("(Always Nose-First)") != std::string::npos;
      if (!alwaysNoseFirst) row["nbl_nose_first"] = figureAfter(line, "Penetration)");
    }
    if (startsWith(line, "NBL(N.F.)/TRUE NBL RATIO =")) {
      row["nose_first_ratio"] = figureAfter(line, "NBL(N.F.)/TRUE NBL RATIO");
      row["velocity_ratio"] = figureAfter(line, "VS/TRUE NBL RATIO");
    }
    if (startsWith(line, "ALL PENETRATIONS NOSE-FIRST AT OB <= 45"))
      row["mode"] = "noseFirstAtLowObliquity";
    if (startsWith(line, "BASE-FIRST PENETRATION AT OB > 45")) row["mode"] = "baseFirst";
    if (startsWith(line, "NOSE-FIRST PENETRATION AT OB > 45"))
      row["mode"] = alwaysNoseFirst ? "alwaysNoseFirst" : "noseFirstByVelocity";
    if (startsWith(line, "ENERGY NBL =")) {
      row["energy_nbl"] = figureAfter(line, "ENERGY NBL");
      row["energy_ratio"] = figureAfter(line, "ENERGY NBL/TRUE NBL RATIO");
    }
    if (startsWith(line, "Striking Velocity (VS) =")) row["velocity"] = figureAfter(line, "(VS)");
    if (startsWith(line, "Obliquity Angle   (OB) =")) row["obliquity"] = figureAfter(line, "(OB)");
    if (startsWith(line, "No complete penetration.")) row["complete"] = "false";
    if (startsWith(line, "Exit Angle (EX)")) row["exit_angle"] = figureAfter(line, "OB)");
    if (startsWith(line, "Deflection Angle (OB - EX) ="))
      row["deflection"] = figureAfter(line, "EX)");
    if (startsWith(line, "Remaining Velocity (VR) ="))
      row["remaining_velocity"] = figureAfter(line, "(VR)");
  }
  // Where the screen shows no figure, the model's value is the plain limit
  // (the line says "Always Nose-First"; "ENERGY NBL = TRUE NBL"), and the
  // table gives empty exit fields without a complete penetration.
  if (alwaysNoseFirst || row.count("nbl_nose_first") == 0) row["nbl_nose_first"] = row["nbl"];
  if (row.count("energy_nbl") == 0) row["energy_nbl"] = row["nbl"];
  if (row["complete"] == "false") {
    row["exit_angle"] = row["deflection"] = row["remaining_velocity"] = "";
  }
  return row;
}

[[maybe_unused]] std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DialogueComparisonTest, RowsEqualTheResultsScreenOfThePipedDialogue) {
#ifndef ARMORPEN_DIALOGUE_PROGRAM
  GTEST_SKIP() << "the dialogue program is not part of this build";
#else
  // One session: the seven entries of each run, No to both printer
  // questions, then Yes to another run (No after the last).
  const std::string base = ::testing::TempDir() + "/armorpen-table-dialogue";
  {
    std::ofstream script(base + ".in", std::ios::binary);
    for (std::size_t i = 0; i < std::size(kCases); ++i) {
      for (const char* entry : kCases[i].values) script << entry << "\n";
      script << "n\nn\n" << (i + 1 < std::size(kCases) ? "y" : "n") << "\n";
    }
  }
  const std::string command = armorpen::test_support::withEnvironment(
      "ARMORPEN_PRINTER", base + ".printer",
      std::string(ARMORPEN_DIALOGUE_PROGRAM) + " <" + base + ".in >" + base + ".out");
  ASSERT_EQ(armorpen::test_support::runShellCommand(command), 0) << command;
  const std::string transcript = readFile(base + ".out");

  // The screens, each from its first results line to the printer question.
  std::vector<std::vector<std::string>> screens;
  for (const std::string& line : split(transcript, "\n")) {
    if (startsWith(line, "Navy Ballistic Limit =")) screens.emplace_back();
    if (!screens.empty()) screens.back().push_back(line);
  }
  ASSERT_EQ(screens.size(), std::size(kCases)) << transcript;

  for (std::size_t i = 0; i < std::size(kCases); ++i) {
    const Entries& entries = kCases[i];
    std::vector<std::string> args;
    const char* options[7] = {"--diameter", "--weight",   "--thickness", "--quality",
                              "--obliquity", "--velocity", "--elongation"};
    std::string command;
    for (int field = 0; field < 7; ++field) {
      args.push_back(options[field]);
      args.push_back(entries.values[field]);
      command += std::string(" ") + options[field] + " " + entries.values[field];
    }
    SCOPED_TRACE("armorpen-table" + command);
    const test_support::ProgramRun run = runTable(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = csvRows(run.out);
    ASSERT_EQ(rows.size(), 1u);
    const Row& table = rows[0];

    Row screen = screenRow(screens[i]);
    if (!entries.screenShowsInputs) {
      screen.erase("velocity");
      screen.erase("obliquity");
    }
    for (const auto& [column, shown] : screen) {
      ASSERT_EQ(table.count(column), 1u) << column;
      EXPECT_EQ(table.at(column), shown) << "column " << column;
    }
  }
#endif
}

}  // namespace
}  // namespace armorpen::table
