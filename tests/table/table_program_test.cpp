/*
 * Runs the table command inside the test process and compares its exit status, standard output and
 * standard error with literal text. runTable collects both streams in strings; a test then
 * compares them whole or has csvRows turn them into maps from column name to field. Because
 * csvRows gives back an empty list for output it cannot parse, the number of rows is asserted
 * before a row is indexed. The final test starts the built program through a shell instead and
 * holds it against the in-process run. The expected figures are typed in, so a change to the
 * model, to rounding or to column order shows up here.
 */
#include "table_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <armorpen/armorpen.h>

#include "table_test_support.h"
#include "shell_command.h"

namespace armorpen::table {
namespace {

using test_support::csvRows;
using test_support::Row;
using test_support::runTable;
using test_support::split;

// The complete default header, its line feed included, so that the first test can put it in front
// of a data row and compare the whole output. The order of the 21 names is part of what that
// comparison fixes.
constexpr const char* kHeader =
    "diameter,weight,thickness,quality,obliquity,velocity,elongation,mode,nbl,nbl_nose_first,"
    "nose_first_ratio,velocity_ratio,energy_density,normal_energy_density,energy_nbl,"
    "energy_ratio,complete,exit_angle,deflection,remaining_velocity,rejected\n";

// With an empty argument list the run still writes one row, built from each input's initial value,
// and nothing goes to standard error.
TEST(TableProgramTest, WithoutOptionsWritesTheRunOfTheInitialValues) {
  const test_support::ProgramRun run = runTable({});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  // The velocity ratio is 1500 / 1583 = 0.9476. Being below 1, it goes with complete = false,
  // which leaves the three exit figures empty; the fourth empty field at the end is the rejected
  // column. At zero obliquity the two energy densities agree.
  EXPECT_EQ(run.out, std::string(kHeader) +
                         "3,15,3,1,0,1500,25,noseFirstAtLowObliquity,1583,1583,1,0.9476,27538,"
                         "27538,1583,,false,,,,\n");
}

TEST(TableProgramTest, EveryCombinationOnceWithTheLastInputFastest) {
  // The options multiply: 2 diameters, 2 obliquities and 2 velocities make 8 rows. The range
  // 1000:2000:1000 includes its upper end, so it yields both 1000 and 2000.
  const test_support::ProgramRun run =
      runTable({"--diameter", "3,4", "--obliquity", "0,45", "--velocity", "1000:2000:1000"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 8u);
  const char* expected[8][3] = {{"3", "0", "1000"}, {"3", "0", "2000"}, {"3", "45", "1000"},
                                {"3", "45", "2000"}, {"4", "0", "1000"}, {"4", "0", "2000"},
                                {"4", "45", "1000"}, {"4", "45", "2000"}};
  // Rows are compared by position, not looked up, since the order itself is under test: velocity
  // changes on each row, obliquity after two and diameter after four.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].at("diameter"), expected[i][0]) << "row " << i;
    EXPECT_EQ(rows[i].at("obliquity"), expected[i][1]) << "row " << i;
    EXPECT_EQ(rows[i].at("velocity"), expected[i][2]) << "row " << i;
  }
}

TEST(TableProgramTest, InputsAreShownAsTheModelUsedThem) {
  // 18 inches is 6 calibres of a 3-inch shot and is stored as 5.99999
  // calibres; for a 4-inch shot it is 4.5 calibres and stays. 80 degrees
  // is stored as 79.9999.
  const test_support::ProgramRun run =
      runTable({"--diameter", "3,4", "--thickness", "18", "--obliquity", "80,79.5"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 4u);
  // The shown thickness is calculated back from the stored calibres: 5.99999 * 3 = 17.99997. Row 0
  // is the 3-inch shot at 80 degrees, row 1 the same shot at 79.5, and row 2 the 4-inch shot,
  // where 4.5 * 4 gives 18 again.
  EXPECT_EQ(rows[0].at("thickness"), "17.99997");
  EXPECT_EQ(rows[0].at("obliquity"), "79.9999");
  EXPECT_EQ(rows[1].at("obliquity"), "79.5");
  EXPECT_EQ(rows[2].at("thickness"), "18");
  // A typed value is stored as a float and shown with seven digits.
  const std::vector<Row> typed = csvRows(runTable({"--quality", "1.23456789"}).out);
  ASSERT_EQ(typed.size(), 1u);
  EXPECT_EQ(typed[0].at("quality"), "1.234568");
}

// Values are read as the dialogue reads an entry: a value too small for a
// float is 0, one far beyond it is refused however many zeros come first.
TEST(TableProgramTest, ValuesAreReadAsTheDialogueReadsThem) {
  // 1e-400 is too small even for a double, whereas 1e-50 fits a double and vanishes only as a
  // float, so the list covers both ways of reaching zero. The negative entry must also pass the
  // lower bound of 0 and be shown without a minus sign.
  const test_support::ProgramRun tiny = runTable({"--obliquity", "1e-400,-1e-400,1e-50"});
  ASSERT_EQ(tiny.status, 0) << tiny.err;
  const std::vector<Row> rows = csvRows(tiny.out);
  ASSERT_EQ(rows.size(), 3u);
  for (const Row& row : rows) {
    EXPECT_EQ(row.at("obliquity"), "0");
    // The limit equals that of the default run at zero obliquity, which shows that the model
    // worked with 0 and not just that 0 was printed.
    EXPECT_EQ(row.at("nbl"), "1583");
  }
  // The text is 2 + 100000 + 10 = 100012 bytes long, the length the message has to report. The
  // zeros shift the value down by about 100000 decimal places, far too few to offset an exponent
  // of 30000000, so it stays out of range.
  const std::string huge = "0." + std::string(100'000, '0') + "1e30000000";
  const test_support::ProgramRun refused = runTable({"--obliquity", huge});
  EXPECT_EQ(refused.status, 2);
  EXPECT_EQ(refused.out, "");
  // The value is named by its start and its length, not written out whole.
  EXPECT_NE(refused.err.find("\"... (100012 bytes) is out of range"), std::string::npos)
      << refused.err.substr(0, 200);
  EXPECT_LT(refused.err.size(), 200u);
}

// The energy ratio belongs to the two modes that compute an energy limit;
// the exit figures to a complete penetration.
TEST(TableProgramTest, FieldsAreEmptyWhereTheModeOrPenetrationLeavesThemUndefined) {
  // Three obliquities by four velocities against a thin plate give 12 rows, chosen to reach all
  // four modes and both outcomes. The checks in the loop mean little unless both kinds of row
  // occur, which the counts after the loop make sure of.
  const test_support::ProgramRun run = runTable(
      {"--thickness", "0.15", "--obliquity", "30,60,75", "--velocity", "600,720,900,3000"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 12u);
  std::map<std::string, int> modes;
  int complete = 0;
  for (const Row& row : rows) {
    const std::string& mode = row.at("mode");
    ++modes[mode];
    const bool energyLimitMode = mode == "alwaysNoseFirst" || mode == "noseFirstByVelocity";
    // Emptiness is compared in both directions: the field must be filled in the two energy-limit
    // modes and empty in the others. The energy limit itself is filled in every row.
    EXPECT_EQ(row.at("energy_ratio").empty(), !energyLimitMode) << mode;
    EXPECT_FALSE(row.at("energy_nbl").empty());
    // Other text in this column would count as incomplete on the next line, so it is ruled out
    // first.
    ASSERT_TRUE(row.at("complete") == "true" || row.at("complete") == "false");
    const bool isComplete = row.at("complete") == "true";
    complete += isComplete;
    for (const char* column : {"exit_angle", "deflection", "remaining_velocity"}) {
      EXPECT_EQ(row.at(column).empty(), !isComplete) << column;
    }
  }
  EXPECT_EQ(modes.size(), 4u) << "the sweep should reach every mode";
  // At least one row of each outcome is needed; otherwise the exit columns would have been checked
  // only as filled or only as empty.
  EXPECT_GT(complete, 0);
  EXPECT_LT(complete, 12);
}

// JSON Lines carry the same fields as CSV, with null for empty ones.
TEST(TableProgramTest, JsonLinesHoldTheSameRowsAsCsv) {
  // Two values for each of three inputs give 8 rows. The same arguments are run twice, with --json
  // added the second time, so the CSV rows serve as the expected values for the JSON objects.
  const std::vector<std::string> sweep = {"--thickness", "0.15,3", "--obliquity", "0,75",
                                          "--velocity", "720,3000"};
  std::vector<std::string> jsonArgs = sweep;
  jsonArgs.push_back("--json");
  const test_support::ProgramRun csv = runTable(sweep);
  const test_support::ProgramRun json = runTable(jsonArgs);
  ASSERT_EQ(json.status, 0) << json.err;
  const std::vector<Row> rows = csvRows(csv.out);
  // Splitting at line feeds leaves an empty last piece when the text ends with one. It is checked
  // and then dropped, so that lines and rows have the same count and index.
  std::vector<std::string> lines = split(json.out, "\n");
  ASSERT_EQ(lines.back(), "") << "the last object ends with a line feed";
  lines.pop_back();
  ASSERT_EQ(lines.size(), rows.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    ASSERT_TRUE(line.size() > 2 && line.front() == '{' && line.back() == '}') << line;
    Row fromJson;
    std::vector<std::string> keys;
    // The braces are cut off and the rest is split at commas. This simple reading holds only while
    // no value in the sweep contains a comma or an escaped character.
    for (const std::string& member : split(line.substr(1, line.size() - 2), ",")) {
      const std::size_t colon = member.find(':');
      ASSERT_NE(colon, std::string::npos) << member;
      const std::string key = member.substr(0, colon);
      ASSERT_TRUE(key.size() > 2 && key.front() == '"' && key.back() == '"') << key;
      std::string value = member.substr(colon + 1);
      // CSV has only an empty field where JSON has null, so null is turned into an empty string
      // before the maps are compared. Quotes are then stripped from text values, while numbers and
      // booleans are kept as written.
      if (value == "null") value.clear();
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      fromJson[key.substr(1, key.size() - 2)] = value;
      keys.push_back(key);
    }
    // A map would silently merge a repeated key, so the keys are also counted in a list.
    EXPECT_EQ(keys.size(), rows[i].size());
    EXPECT_EQ(fromJson, rows[i]) << line;
  }
  // These three make sure that the sweep really produced a text value, a true and a null, and so
  // used each conversion above.
  EXPECT_NE(json.out.find("\"mode\":\"baseFirst\""), std::string::npos);
  EXPECT_NE(json.out.find("\"complete\":true"), std::string::npos);
  EXPECT_NE(json.out.find("\"energy_ratio\":null"), std::string::npos);
}

TEST(TableProgramTest, HeaderCanBeLeftOut) {
  const test_support::ProgramRun run = runTable({"--no-header", "--velocity", "1500,1600"});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(run.out.find("diameter"), std::string::npos);
  // Two rows and the empty piece after the last line feed make three parts; a header would make
  // four.
  EXPECT_EQ(split(run.out, "\n").size(), 3u);
}

TEST(TableProgramTest, SolvedValueComesFirstWithTheResultsAtIt) {
  const test_support::ProgramRun run =
      runTable({"--solve", "thickness", "--velocity", "1,1500", "--obliquity", "30"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The solved column is put before the usual ones, whose names and order follow unchanged.
  ASSERT_EQ(run.out.rfind("solved_thickness,diameter,", 0), 0u) << run.out;
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 2u);
  // 1 foot/second penetrates no plate: no solution, the thinnest plate shown.
  EXPECT_EQ(rows[0].at("solved_thickness"), "");
  EXPECT_EQ(rows[0].at("thickness"), "0.004");
  EXPECT_EQ(rows[0].at("complete"), "false");
  // The solved thickness is also the one the remaining columns were calculated with, so both
  // fields must carry the same text and the row must be a complete penetration.
  EXPECT_EQ(rows[1].at("solved_thickness"), rows[1].at("thickness"));
  EXPECT_EQ(rows[1].at("complete"), "true");
  EXPECT_EQ(rows[1].at("obliquity"), "30");

  const test_support::ProgramRun top =
      runTable({"--solve", "obliquity", "--thickness", "0.3", "--velocity", "3500"});
  ASSERT_EQ(top.status, 0) << top.err;
  const std::vector<Row> topRows = csvRows(top.out);
  ASSERT_EQ(topRows.size(), 1u);
  // The thin plate is still penetrated at the largest obliquity allowed, so the answer is that
  // bound, 80. The input column shows the value as the model stores it, 79.9999, so here the two
  // differ.
  EXPECT_EQ(topRows[0].at("solved_obliquity"), "80");
  EXPECT_EQ(topRows[0].at("obliquity"), "79.9999");
}

TEST(TableProgramTest, HelpAndVersionGoToStandardOutput) {
  const test_support::ProgramRun help = runTable({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  for (const char* option : {"--diameter", "--elongation", "--solve", "--json", "--max-rows",
                             "--columns"}) {
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  }
  // Help is kept within 80 characters a line so that it does not wrap in a terminal of that width.
  for (const std::string& line : split(help.out, "\n")) {
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_EQ(runTable({"-h"}).out, help.out);
  const test_support::ProgramRun versionRun = runTable({"--version"});
  EXPECT_EQ(versionRun.status, 0);
  EXPECT_EQ(versionRun.out, std::string("armorpen-table ") + armorpen::version() + "\n");
}

TEST(TableProgramTest, RejectedCommandsNameTheOptionAndWriteNoTable) {
  // Each message is matched as a part of the error line, so some are cut short. The helper also
  // demands status 2, empty output and a single line. For the row bound, 10 velocities by 2
  // obliquities are 20 rows and are reported under --max-rows, while a single range of 11 values
  // over a bound of 10 is reported under its own option.
  test_support::expectRefused({
      {{"--obliquity", "90"}, "--obliquity: 90 must be between 0 and 80 degrees"},
      {{"--obliquity", "0,80.00001"}, "--obliquity: 80.00001 must be between 0 and 80 degrees"},
      {{"--obliquity=-0.5"}, "--obliquity: -0.5 must be between 0 and 80 degrees"},
      {{"--velocity", "0:3500:500"}, "--velocity: 0 must be greater than 0 and at most 3500"},
      {{"--velocity", "3500.001"}, "--velocity: 3500.001 must be greater than 0"},
      {{"--elongation", "9.99"}, "--elongation: 9.99 must be at least 10 percent"},
      {{"--diameter", "0"}, "--diameter: 0 must be greater than 0"},
      {{"--weight", "1e39"}, "--weight: 1e+39 must be a finite number"},
      {{"--quality", "-1"}, "--quality: -1 must be greater than 0"},
      {{"--thickness", "0"}, "--thickness: 0 must be greater than 0"},
      {{"--thickness", "1,-2"}, "--thickness: -2 must be greater than 0"},
      {{"--velocity", "1:2"}, "--velocity: malformed range \"1:2\""},
      {{"--velocity", "1000:2000:0"}, "--velocity: range \"1000:2000:0\" has a step that is not"},
      {{"--velocity", "2000:1000:10"}, "--velocity: range \"2000:1000:10\" is empty"},
      {{"--obliquity", ""}, "--obliquity: the value is empty"},
      {{"--weight", "15,"}, "--weight: the list has an empty item"},
      {{"--weight", "fifteen"}, "--weight: \"fifteen\" is not a number"},
      {{"--velocity", "1:10:1", "--obliquity", "0,1", "--max-rows", "10"},
       "--max-rows: the command has 20 rows, more than the bound of 10"},
      // The default bound: 8001 obliquities by 1250 velocities.
      {{"--obliquity", "0:80:0.01", "--velocity", "1:1250:1"},
       "--max-rows: the command has 10001250 rows, more than the bound of 10000000"},
      {{"--velocity", "1:11:1", "--max-rows", "10"}, "--velocity: range \"1:11:1\" has more than"},
      // More rows than a 64-bit count holds exceed even the largest bound.
      {{"--max-rows", "18446744073709551615", "--velocity", "1:3500:1e-300"},
       "--max-rows: the command has too many rows, more than the bound of 18446744073709551615"},
      // A control byte typed into a value is shown, not sent to the terminal.
      {{"--velocity", "1\x1b[31m"}, "--velocity: \"1\\x1B[31m\" is not a number"},
      {{"--units", "x\x1b[2J"}, "--units: x\\x1B[2J not in"},
      {{"--jobs", "\x1b[2J"}, "--jobs: \"\\x1B[2J\" is not a whole number"},
      {{"--max-rows", "0"}, "--max-rows: \"0\" is not a whole number"},
      {{"--max-rows", "-3"}, "--max-rows: \"-3\" is not a whole number"},
      {{"--solve", "velocity"}, "--solve: velocity not in {thickness,obliquity}"},
      {{"--solve", "thickness", "--thickness", "2"}, "--thickness: cannot be given with --solve"},
      {{"--solve", "obliquity", "--obliquity", "2"}, "--obliquity: cannot be given with --solve"},
      {{"--solve", "thickness", "--diameter", "0.0001"}, "--diameter: 0.0001 leaves no plate"},
      {{"--solve", "thickness", "--diameter", "2000"}, "--diameter: 2000 is too large to solve for the thickness"},
      {{"--speed", "3"}, "--speed"},
      {{"3"}, "not expected: 3"},
      {{"--velocity"}, "--velocity"},
      {{"--velocity", "1500", "--velocity", "1600"}, "--velocity"},
      {{"--columns", "nbl,speed"}, "--columns: \"speed\" is not a column of this table; its "
                                   "columns are diameter, weight,"},
      {{"--columns", "nbl,mode,nbl"}, "--columns: \"nbl\" is named twice"},
      {{"--delimiter", ";", "--json"}, "--delimiter: only for CSV output or a case list (--cases); the output is jsonl"},
      {{"--delimiter", ";", "--format", "tsv"}, "--delimiter: only for CSV output or a case list"},
      {{"--delimiter", ";", "--plot", "c.svg", "--velocity", "1,2"}, "the output is a chart"},
      {{"--delimiter", ":"}, "--delimiter: : not in"},
      {{"--decimal-comma", "--json"}, "--decimal-comma: only for CSV or TSV output or a case list"},
      {{"--decimal-comma", "--format", "jsonl"}, "--decimal-comma: only for CSV or TSV output"},
      {{"--decimal-comma", "--delimiter", ","}, "--decimal-comma: a figure's comma would part the fields"},
      {{"--pass-through-only"}, "--pass-through-only: only with a case list"},
      {{"--columns", "nbl,"}, "--columns: \"\" is not a column"},
      {{"--units", "metric", "--columns", "nbl"}, "its columns are diameter_mm, weight_kg,"},
      {{"--columns", "nbl", "--plot", "c.svg", "--velocity", "1,2"}, "--columns: only for a table"},
  });
}

// --delimiter and --decimal-comma shape CSV and TSV for spreadsheets that
// read semicolons and decimal commas, with or without a case list; a field
// holding the separator is quoted.
TEST(TableProgramTest, SeparatorsAndDecimalCommasShapeTheOutput) {
  // Velocity is given first but still varies fastest: the row order follows the table's input
  // order, not the order of the options. Without a header the expected text is just four rows.
  const std::vector<std::string> sweep = {"--velocity", "1000,2000.5", "--obliquity", "0,30",
                                          "--columns", "velocity,velocity_ratio,mode", "--no-header"};
  const struct {
    std::vector<std::string> options;
    const char* out;
  } cases[] = {
      {{"--delimiter", ";"}, "1000;0.6317;noseFirstAtLowObliquity\n2000.5;1.2641;noseFirstAtLowObliquity\n"
                             "1000;0.5914;noseFirstAtLowObliquity\n2000.5;1.1833;noseFirstAtLowObliquity\n"},
      {{"--decimal-comma"}, "1000;0,6317;noseFirstAtLowObliquity\n2000,5;1,2641;noseFirstAtLowObliquity\n"
                            "1000;0,5914;noseFirstAtLowObliquity\n2000,5;1,1833;noseFirstAtLowObliquity\n"},
      {{"--decimal-comma", "--delimiter", "tab", "--crlf"},
       "1000\t0,6317\tnoseFirstAtLowObliquity\r\n2000,5\t1,2641\tnoseFirstAtLowObliquity\r\n"
       "1000\t0,5914\tnoseFirstAtLowObliquity\r\n2000,5\t1,1833\tnoseFirstAtLowObliquity\r\n"},
      {{"--decimal-comma", "--format", "tsv"},
       "1000\t0,6317\tnoseFirstAtLowObliquity\n2000,5\t1,2641\tnoseFirstAtLowObliquity\n"
       "1000\t0,5914\tnoseFirstAtLowObliquity\n2000,5\t1,1833\tnoseFirstAtLowObliquity\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), c.options.begin(), c.options.end());
    // One job and three must write the same bytes, so dividing the work may not change the order
    // of the rows.
    for (const char* jobs : {"1", "3"}) {
      args.insert(args.end(), {"--jobs", jobs});
      const test_support::ProgramRun run = runTable(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, c.out);
      // Takes off the two --jobs arguments again, so that the next pass adds them to the same base
      // list.
      args.resize(args.size() - 2);
    }
  }
  // Every column, header included, and a rejected row's words: the
  // separator inside a field is quoted, a decimal comma is not.
  const test_support::ProgramRun all =
      runTable({"--diameter", "1,3", "--thickness", "7", "--velocity", "2500", "--decimal-comma"});
  EXPECT_EQ(all.status, 0) << all.err;
  const std::vector<std::string> lines = test_support::split(all.out, "\n");
  // A header, two rows and the empty piece after the last line feed. Diameter 1 is rejected with
  // this plate, yet the run still ends with status 0 and keeps the row.
  ASSERT_EQ(lines.size(), 4u) << all.out;
  EXPECT_EQ(lines[0].rfind("diameter;weight;thickness;quality;obliquity;velocity;elongation;mode;nbl;", 0), 0u);
  // A rejected row repeats its inputs, leaves the 13 result fields empty and gives the reason in
  // the last column.
  EXPECT_EQ(lines[1].rfind("1;15;7;1;0;2500;25;;;;;;;;;;;;;;thickness must be", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("3;15;7;1;0;2500;25;", 0), 0u) << lines[2];
  EXPECT_NE(lines[2].find(";0,9181;"), std::string::npos) << "a ratio with a decimal comma: " << lines[2];
  // The lambda runs both commands while the case file exists, removes the file and hands the
  // second run out for the checks below.
  const test_support::ProgramRun quoted = [&] {
    const std::string path = ::testing::TempDir() + "armorpen-separator-cases.csv";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the program opens it.
    std::ofstream(path) << "gun,diameter\n\"M7; APC\",3\n";
    test_support::ProgramRun run = runTable({"--cases", path, "--delimiter", ",", "--columns", "gun,diameter"});
    const test_support::ProgramRun semicolons =
        runTable({"--cases", path, "--decimal-comma", "--columns", "gun,diameter"});
    std::remove(path.c_str());
    // With a comma as separator the semicolon in the name is ordinary text, so the quotes of the
    // input are not repeated. In the other run the semicolon separates fields and the quotes come
    // back.
    EXPECT_EQ(run.out, "gun,diameter\nM7; APC,3\n");
    return semicolons;
  }();
  EXPECT_EQ(quoted.status, 0) << quoted.err;
  EXPECT_EQ(quoted.out, "gun;diameter\n\"M7; APC\";3\n");
}

TEST(TableProgramTest, ChosenColumnsInTheirOrderInEveryFormat) {
  // The columns are asked for in an order unlike the table's own. At 1000 the shot does not get
  // through, so its remaining velocity is empty, or null in JSON; at 2000 it is 1222.
  const std::vector<std::string> sweep = {"--velocity", "1000,2000", "--columns",
                                          "remaining_velocity,nbl,mode"};
  const struct {
    std::vector<std::string> format;
    const char* out;
  } cases[] = {
      {{}, "remaining_velocity,nbl,mode\n,1583,noseFirstAtLowObliquity\n"
           "1222,1583,noseFirstAtLowObliquity\n"},
      {{"--crlf"}, "remaining_velocity,nbl,mode\r\n,1583,noseFirstAtLowObliquity\r\n"
                   "1222,1583,noseFirstAtLowObliquity\r\n"},
      {{"--format", "tsv", "--no-header"}, "\t1583\tnoseFirstAtLowObliquity\n"
                                            "1222\t1583\tnoseFirstAtLowObliquity\n"},
      {{"--json"}, "{\"remaining_velocity\":null,\"nbl\":1583,\"mode\":\"noseFirstAtLowObliquity\"}\n"
                   "{\"remaining_velocity\":1222,\"nbl\":1583,\"mode\":\"noseFirstAtLowObliquity\"}\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = sweep;
    args.insert(args.end(), c.format.begin(), c.format.end());
    const test_support::ProgramRun run = runTable(args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
  }
  // Passed-through columns are chosen by name like the others, and a
  // quoted field stays quoted.
  const std::string path = ::testing::TempDir() + "armorpen-columns-cases.csv";
  std::ofstream(path) << "gun,diameter,weight\n3-inch M7,3,15\n\"76 mm M1, APC\",3,15.4\n";
  // Thickness is not in the list, so the option supplies it for both cases. Weight is read but not
  // chosen for output; it shows only in the limits, 1231 for 15 and 1215 for 15.4.
  const test_support::ProgramRun listed =
      runTable({"--cases", path, "--columns", "nbl,gun", "--thickness", "2"});
  EXPECT_EQ(listed.status, 0) << listed.err;
  // Compared as whole text because csvRows splits at every comma and cannot read a quoted field.
  EXPECT_EQ(listed.out, "nbl,gun\n1231,3-inch M7\n1215,\"76 mm M1, APC\"\n");
  std::remove(path.c_str());
}

// Refuses every write, standing in for an output such as a full disk.
class FailingSink final : public ByteSink {
 public:
  bool write(const char*, std::size_t) override { return false; }
};

TEST(TableProgramTest, AFailedWriteEndsWithStatusOne) {
  // The argument count passed below has to match this array. Only the table's sink fails; messages
  // go to a working one, so the text can be checked.
  const char* argv[] = {"armorpen-table", "--velocity", "1:3500:1"};
  FailingSink out;
  StringSink err;
  EXPECT_EQ(runTableProgram(3, argv, out, err), kExitWriteFailed);
  EXPECT_EQ(err.text, "armorpen-table: the table could not be written completely\n");
}

// The program itself: streams and exit status as a shell sees them.
std::string readFile(const std::string& path) {
  // Binary mode keeps line ends as they were written. A file that cannot be opened reads as an
  // empty string, the same as an empty file.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the built program through the shell with both streams sent to files, then reads them back.
// The arguments are pasted in unquoted, so they must not hold characters special to the shell. The
// file names are fixed: each call overwrites the results of the one before, and two calls must not
// overlap.
int runBinary(const std::string& args, std::string& out, std::string& err) {
  const std::string base = ::testing::TempDir() + "/armorpen-table-test";
  const std::string command = std::string(ARMORPEN_TABLE_PROGRAM) + " " + args + " >" + base +
                              ".out 2>" + base + ".err";
  const int status = armorpen::test_support::runShellCommand(command);
  out = readFile(base + ".out");
  err = readFile(base + ".err");
  return status;
}

TEST(TableBinaryTest, WritesTheTableOrOnlyAMessage) {
  std::string out, err;
  EXPECT_EQ(runBinary("--obliquity 0:60:30 --json", out, err), 0);
  // The in-process run supplies the expected text, which ties the other tests' results to the real
  // executable.
  EXPECT_EQ(out, runTable({"--obliquity", "0:60:30", "--json"}).out);
  EXPECT_EQ(err, "");

  // The range yields 0, 30, 60 and 90, and only the last is out of bounds. Output must still be
  // empty, so the values have to be checked before the first row is written.
  EXPECT_EQ(runBinary("--obliquity 0:90:30", out, err), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "armorpen-table: --obliquity: 90 must be between 0 and 80 degrees\n");
}

}  // namespace
}  // namespace armorpen::table
