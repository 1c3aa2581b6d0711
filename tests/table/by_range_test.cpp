// Tables by range: each row's striking velocity and obliquity come from the
// trajectory (or the range table) and the plate, and the rest of the row is
// the model's run at them.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <armorpen/trajectory.h>

#include "chart_data.h"
#include "table_test_support.h"
#include "temp_dir.h"
#include "text/quoted.h"

namespace armorpen::table {
namespace {

using test_support::csvRows;
using test_support::Row;
using test_support::runTable;

// Writes a value as the table's CSV does, so that cells can be compared as text: one decimal at
// most, and no ".0" on whole numbers, so 2600.04 becomes "2600".
std::string tenths(double value) {
  char text[32];
  // Rounding is done before printing because printf would round an exact tie to the even digit:
  // 0.25 gives 0.3 this way, but commonly 0.2 from "%.1f" alone.
  std::snprintf(text, sizeof text, "%.1f", std::floor(value * 10 + 0.5) / 10);
  std::string s = text;
  if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
  return s;
}

// Pairs the plate options given to the program with the function that works out the same plate's
// obliquity from the angle of fall. The two must describe the same plate, or the expected
// obliquity is for another one.
struct PlateCase {
  const char* what;
  std::vector<std::string> plate;  // options
  double (*obliquity)(double fall);
};

// The two zeros stand for --inclination and --horizontal-angle, which the upright case leaves out.
double side(double fall) { return trajectory::sideObliquity(fall, 0, 0); }
// 30 and 20 must match the option values of the leaning case below.
double leaning(double fall) { return trajectory::sideObliquity(fall, 30, 20); }
double deck(double fall) { return trajectory::deckObliquity(fall); }

// Solves each trajectory a second time through the library and compares the row with it, then runs
// the row's velocity and obliquity through the program as plain inputs and compares the model's
// figures.
TEST(ByRangeTest, EachRowIsTheModelAtTheStrikingConditions) {
  const PlateCase plates[] = {
      {"upright side", {}, side},
      {"side leaning back and turned", {"--inclination", "30", "--horizontal-angle", "20"}, leaning},
      {"deck, far enough for a steep fall", {"--plate", "deck"}, deck},
  };
  // The program gets a form factor and works out the ballistic coefficient itself, while the
  // solver needs the coefficient. For the default projectile of 15 pounds and 3 inches with form
  // factor 1 it is 15 / (3 x 3), about 1.667.
  trajectory::Shot shot;
  shot.muzzleVelocity = 2600;
  shot.ballisticCoefficient = 15.0 / 9.0;
  trajectory::RangeSolver solver(shot);
  for (const PlateCase& plate : plates) {
    SCOPED_TRACE(plate.what);
    std::vector<std::string> args = {"--muzzle-velocity", "2600", "--range", "1000,8000,12000",
                                     "--form-factor", "1", "--thickness", "1"};
    args.insert(args.end(), plate.plate.begin(), plate.plate.end());
    const test_support::ProgramRun run = runTable(args);
    const std::vector<Row> rows = csvRows(run.out);
    ASSERT_EQ(rows.size(), 3u) << run.out << run.err;
    for (const Row& row : rows) {
      // The range is taken from the row itself, so the expected values belong to that row whatever
      // the order of the rows.
      const double range = std::stod(row.at("range"));
      SCOPED_TRACE(range);
      const trajectory::RangeSolution solution = solver.solve(range);
      ASSERT_TRUE(solution.flight);
      EXPECT_EQ(row.at("velocity"), tenths(solution.flight->strikingVelocity));
      const double obliquity = plate.obliquity(solution.flight->angleOfFall);
      // The limit is tested on the obliquity as rounded to tenths: 79.95 becomes 80 and is
      // rejected, 79.94 becomes 79.9 and is run. A rejected row has no limit velocity, so there is
      // nothing to compare with a plain run.
      if (obliquity >= 79.95) {
        EXPECT_NE(row.at("rejected").find("is outside the model (80 degrees or more)"),
                  std::string::npos) << row.at("rejected");
        EXPECT_EQ(row.at("nbl"), "");
        continue;
      }
      EXPECT_EQ(row.at("obliquity"), tenths(obliquity));
      // The same run typed as plain inputs.
      const std::vector<Row> plain = csvRows(
          runTable({"--thickness", "1", "--velocity", row.at("velocity"), "--obliquity", row.at("obliquity")}).out);
      ASSERT_EQ(plain.size(), 1u);
      // The plain run is given the printed tenths, not the solver's full values, so equal text
      // here requires the row by range to be run at those same rounded figures.
      for (const char* column : {"nbl", "mode", "complete", "exit_angle", "remaining_velocity", "rejected"}) {
        EXPECT_EQ(row.at(column), plain[0].at(column)) << column;
      }
    }
  }
}

TEST(ByRangeTest, MetricRangesAreMetresAndTheSameShot) {
  // Both commands describe one shot: 2600 feet per second is 792.48 m/s, and 1000 yards is 914.4
  // m.
  const std::vector<Row> imperial = csvRows(
      runTable({"--muzzle-velocity", "2600", "--range", "1000", "--form-factor", "1"}).out);
  const std::vector<Row> metric = csvRows(runTable({"--units", "metric", "--muzzle-velocity", "792.48",
                                                    "--range", "914.4", "--form-factor", "1"})
                                              .out);
  ASSERT_EQ(imperial.size(), 1u);
  ASSERT_EQ(metric.size(), 1u);
  EXPECT_EQ(metric[0].at("range_m"), "914.4");
  // Angles have no metric form, so these cells must match as text.
  EXPECT_EQ(metric[0].at("elevation"), imperial[0].at("elevation"));
  EXPECT_EQ(metric[0].at("angle_of_fall"), imperial[0].at("angle_of_fall"));
  // The metric velocity is expected to be converted from the velocity already rounded to tenths of
  // a foot per second, and then rounded again. Converting the unrounded value could differ in the
  // last digit.
  EXPECT_EQ(metric[0].at("velocity_m_s"), tenths(std::stod(imperial[0].at("velocity")) * 0.3048));
  trajectory::Shot shot;
  shot.muzzleVelocity = 2600;
  shot.ballisticCoefficient = 15.0 / 9.0;
  const trajectory::RangeSolution solution = trajectory::RangeSolver(shot).solve(1000);
  ASSERT_TRUE(solution.flight);
  // Unlike the velocity, the greatest height is converted straight from the solver's value in feet
  // and rounded once.
  EXPECT_EQ(metric[0].at("max_ordinate_m"), tenths(solution.flight->maxOrdinate * 0.3048));
}

TEST(ByRangeTest, ARangeBeyondTheMaximumIsARejectedRow) {
  const test_support::ProgramRun run =
      runTable({"--muzzle-velocity", "2600", "--range", "1000,40000", "--form-factor", "1"});
  // One range out of reach does not fail the command: the other row is still written, and the
  // status stays 0.
  EXPECT_EQ(run.status, 0);
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("rejected"), "");
  trajectory::Shot shot;
  shot.muzzleVelocity = 2600;
  shot.ballisticCoefficient = 15.0 / 9.0;
  trajectory::RangeSolver solver(shot);
  // The expected text is built from the solver's own maximum, so a change in the drag data moves
  // both sides together.
  EXPECT_EQ(rows[1].at("rejected"), trajectory::beyondMaximumText(solver.maximumRange(), "yards"));
  // The cells that depend on a trajectory are empty, while the range asked for is still shown so
  // that the reader can tell which row was refused.
  for (const char* column : {"velocity", "obliquity", "elevation", "nbl"}) EXPECT_EQ(rows[1].at(column), "");
  EXPECT_EQ(rows[1].at("range"), "40000");
  EXPECT_NE(run.err.find("1 of 2 rows rejected"), std::string::npos);
}

// Runs the same table with one job and with four. Rows must come out in the same order however the
// work is shared, and the comparison covers the whole text of standard output.
TEST(ByRangeTest, EveryJobCountWritesTheSameBytes) {
  std::vector<std::string> args = {"--muzzle-velocity", "2000,2600", "--range", "0:20000:500",
                                   "--ballistic-coefficient", "2", "--drag", "G2", "--jobs", "1"};
  const std::string one = runTable(args).out;
  // Replaces the value of --jobs, which therefore has to stay the last argument in the list.
  args.back() = "4";
  EXPECT_EQ(runTable(args).out, one);
}

TEST(ByRangeTest, ACaseListOfGunsGivesEachItsMuzzleVelocity) {
  armorpen::test_support::TempDir dir;
  const std::string guns = dir.file("guns.csv");
  // With --range, the velocity column of a case list holds the gun's muzzle velocity, not a
  // striking velocity.
  armorpen::test_support::writeFile(guns, "gun,diameter_in,weight_lb,velocity_fps\nsmall,3,15,2600\nbig,3.54,23.4,2700\n");
  const std::vector<Row> rows = csvRows(runTable({"--cases", guns, "--range", "0,1000", "--form-factor", "0.7",
                                                  "--solve", "thickness"})
                                            .out);
  // Rows run through the ranges within each gun: 0 and 1 are the small gun at 0 and 1000 yards, 2
  // and 3 the big one.
  ASSERT_EQ(rows.size(), 4u);
  // At range 0 nothing has been lost to drag yet, so the striking velocity is the muzzle velocity.
  EXPECT_EQ(rows[0].at("velocity"), "2600");
  EXPECT_EQ(rows[2].at("velocity"), "2700");
  EXPECT_LT(std::stod(rows[1].at("velocity")), 2600);
  // The shot has slowed at 1000 yards, so the thickness solved for there must be smaller.
  EXPECT_LT(std::stod(rows[1].at("solved_thickness")), std::stod(rows[0].at("solved_thickness")));
}

// A text inside a quoted CSV field: its quotes doubled. The file's name is
// quoted as messages quote names (a Windows path's backslashes escaped).
std::string csvQuotesDoubled(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '"') out += '"';
  }
  return out;
}

TEST(ByRangeTest, RangeTablesAreInterpolatedAndNeverExtrapolated) {
  armorpen::test_support::TempDir dir;
  const std::string path = dir.file("m7.csv");
  // Units are taken from the headings column by column: the ranges are in metres although the
  // table is asked for in yards, so the rows stand at 0, 1000 and 2000 yards. The text column of
  // remarks must not get in the way.
  armorpen::test_support::writeFile(path,
                          "Range (m),velocity_fps,angle_of_fall_deg,time_of_flight,remarks\n"
                          "0,2600,0,0,muzzle\n914.4,2300,0.6,1.2,\n1828.8,2000,1.4,2.6,\n");
  const test_support::ProgramRun run =
      runTable({"--range-table", path, "--range", "0,500,1500,2000,2001", "--columns",
                "range,velocity,angle_of_fall,time_of_flight,elevation,obliquity,rejected"});
  // 500 yards lies halfway between the first two rows, giving (2600 + 2300) / 2 = 2450; 1500 lies
  // halfway between the last two, giving 2150 and a time of (1.2 + 2.6) / 2 = 1.9. The last row
  // itself, 2000, is still inside; 2001 is refused. Elevation is empty because the range table has
  // none, and the obliquity equals the angle of fall because the plate is an upright side.
  EXPECT_EQ(run.out,
            "range,velocity,angle_of_fall,time_of_flight,elevation,obliquity,rejected\n"
            "0,2600,0,0,,0,\n"
            "500,2450,0.3,0.6,,0.3,\n"
            "1500,2150,1,1.9,,1,\n"
            "2000,2000,1.4,2.6,,1.4,\n"
            "2001,,,,,,\"range outside the range table " + csvQuotesDoubled(text::quoteName(path)) +
                " (0 to 2000 yards)\"\n");
}

// Makes a range table from a known form factor of 0.75 and asks the program to find that factor
// again from the table alone.
TEST(ByRangeTest, AFittedFormFactorComesBackFromItsOwnTable) {
  trajectory::Shot shot;
  shot.muzzleVelocity = 2600;
  shot.ballisticCoefficient = trajectory::ballisticCoefficient(15, 3, 0.75);
  trajectory::RangeSolver solver(shot);
  std::string table = "range,velocity,angle_of_fall\n";
  for (int range = 0; range <= 5000; range += 1000) {
    const trajectory::RangeSolution solution = solver.solve(range);
    char line[96];
    // The table is rounded to two and three decimals as a printed one would be, so the fit has to
    // recover the factor from slightly inexact values.
    std::snprintf(line, sizeof line, "%d,%.2f,%.3f\n", range, solution.flight->strikingVelocity,
                  solution.flight->angleOfFall);
    table += line;
  }
  armorpen::test_support::TempDir dir;
  const std::string path = dir.file("table.csv");
  armorpen::test_support::writeFile(path, table);
  const test_support::ProgramRun run =
      runTable({"--fit-form-factor", "--range-table", path, "--muzzle-velocity", "2600"});
  EXPECT_EQ(run.status, 0) << run.err;
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 1u) << run.out;
  // The command names no drag function, and the fitted row still has to say which one its factor
  // belongs to, as a form factor means nothing without it.
  EXPECT_EQ(rows[0].at("drag"), "G1");
  EXPECT_EQ(rows[0].at("form_factor"), "0.75");
  // The differences left by rounding the table are small enough to show as zero.
  EXPECT_EQ(rows[0].at("largest_difference"), "0");
}

TEST(ByRangeTest, RefusedCommandsSayWhy) {
  armorpen::test_support::TempDir dir;
  const std::string table = dir.file("t.csv");
  // Leaves out the angle of fall on purpose, for the case that expects its absence to be reported.
  armorpen::test_support::writeFile(table, "range,velocity\n0,2600\n");
  const std::string cases = dir.file("c.csv");
  // The obliquity column clashes with --range, where the obliquity comes from the trajectory.
  armorpen::test_support::writeFile(cases, "gun,obliquity\nx,10\n");
  // Some commands have more than one thing wrong, and the text expected fixes which is reported.
  // With --range and --obliquity but no muzzle velocity, for example, the message is about the
  // clash and not about the missing option. Reordering the program's checks can therefore break
  // these cases.
  test_support::expectRefused({
      {{"--range", "1000", "--form-factor", "1"}, "--range: needs the muzzle velocity"},
      {{"--range", "1000", "--muzzle-velocity", "2600"}, "needs one of --ballistic-coefficient"},
      {{"--range", "1000", "--muzzle-velocity", "2600", "--form-factor", "1", "--ballistic-coefficient", "1"}, "not more"},
      {{"--range", "1000", "--obliquity", "30"}, "--obliquity: cannot be given with --range"},
      {{"--range", "1000", "--velocity", "2000"}, "--velocity: cannot be given with --range"},
      {{"--range", "1000", "--solve", "obliquity"}, "--solve obliquity: not with --range"},
      {{"--range", "-5", "--muzzle-velocity", "2600", "--form-factor", "1"}, "--range: -5 must be at least 0"},
      {{"--range", "1000", "--muzzle-velocity", "0", "--form-factor", "1"}, "--muzzle-velocity: 0 must be"},
      {{"--range", "1000", "--muzzle-velocity", "2600", "--drag", "G3", "--form-factor", "1"}, "--drag: \"G3\" is not a drag function"},
      {{"--range", "1000", "--muzzle-velocity", "2600", "--form-factor", "0"}, "--form-factor: \"0\" must be greater than 0"},
      {{"--range", "1000", "--form-factor", "1", "--plate", "deck", "--inclination", "10"}, "--inclination: only for a side"},
      {{"--range", "1000", "--form-factor", "1", "--inclination", "91"}, "--inclination: \"91\" must be between 0 and 90"},
      {{"--drag", "G7"}, "--drag: only with --range"},
      {{"--range", "1000", "--range-table", table}, "has no angle_of_fall column"},
      {{"--range", "1000", "--range-table", dir.file("none.csv")}, "--range-table: cannot read"},
      {{"--range", "1000", "--range-table", table, "--drag", "G1"}, "--drag: not with --range-table"},
      {{"--range", "1000", "--cases", cases, "--muzzle-velocity", "2600", "--form-factor", "1"},
       "the case list cannot have an obliquity column"},
      {{"--fit-form-factor", "--muzzle-velocity", "2600"}, "--fit-form-factor: needs the range table"},
  });
}

}  // namespace
}  // namespace armorpen::table

namespace armorpen::table {
namespace {

TEST(ByRangeTest, ChartsRunAgainstTheRange) {
  armorpen::test_support::TempDir dir;
  const std::string chart = dir.file("c.svg");
  const std::vector<std::string> shot = {"--muzzle-velocity", "2000,2600", "--range", "0:4000:500",
                                         "--form-factor", "1", "--solve", "thickness", "--plot", chart};
  const test_support::ProgramRun run = runTable(shot);
  // The program's message on standard error is what tells that charts cannot be drawn here; the
  // test is then skipped, not failed. The skip also leaves out the checks of labels below.
  if (run.err.find("PLplot") != std::string::npos || run.err.find("charts") != std::string::npos) {
    GTEST_SKIP() << run.err;
  }
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(armorpen::test_support::fileText(chart).find("<svg"), std::string::npos);
  // The range and the muzzle velocity stand in the rows' obliquity and
  // velocity slots; the axes and labels name them.
  std::vector<ChartRow> rows;
  // Builds two muzzle velocities by two ranges, four rows in all, which should come out as two
  // curves of two points.
  for (float muzzle : {2000.0f, 2600.0f}) {
    for (float range : {0.0f, 1000.0f}) {
      ChartRow row;
      // The fifth and sixth values are the obliquity and velocity slots that a chart by range
      // reuses, so the order of this list matters.
      row.inputs = {3, 15, 3, 1, range, muzzle, 25};
      // A made-up height, such as 2600 - 1000 = 1600: the checks look at titles, labels and the
      // number of curves, not at the points.
      row.y = muzzle - range;
      rows.push_back(row);
    }
  }
  CaseList cases;
  // One case in the list leaves the muzzle velocity as the one thing that tells the curves apart.
  cases.add(Case{});
  const Chart built = buildChart(
      rows, cases, ChartAxes{kRangeSlot, *findFigure("nbl", SolvedInput::none), SolvedInput::none,
                             UnitSystem::metric, true});
  EXPECT_EQ(built.xLabel, "Range (m)");
  EXPECT_EQ(built.title, "Navy ballistic limit against range");
  // Stops before the first curve is read if the rows were not grouped as expected.
  ASSERT_EQ(built.curves.size(), 2u);
  // The label takes the metric unit word but the number is not converted, as the rows are expected
  // to hold values in the units shown.
  EXPECT_EQ(built.curves[0].label, "muzzle_velocity 2000 m/s");
  std::vector<std::string> obliquity = shot;
  // Repeats the command that worked with one option more, so the refusal can be put down to --x
  // obliquity.
  obliquity.insert(obliquity.end(), {"--x", "obliquity"});
  const test_support::ProgramRun refused = runTable(obliquity);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--x: obliquity comes from the range"), std::string::npos) << refused.err;
}

}  // namespace
}  // namespace armorpen::table

namespace armorpen::table {
namespace {

// The table's immune zone is the library's, for the striking velocities
// the rows by range take; at its edges the rows by range agree.
TEST(ImmuneZoneTableTest, EdgesAreThoseOfTheRowsByRange) {
  // The order of the options matters, as the test picks values by position: the side thickness at
  // index 1, the inclination at index 3 when there is one, and the deck thickness last.
  const struct {
    std::vector<std::string> plates;
    const char* immune;
  } cases[] = {
      {{"--side-thickness", "2", "--deck-thickness", "0.6"}, "true"},
      {{"--side-thickness", "1.5", "--inclination", "20", "--deck-thickness", "0.6"}, "true"},
      {{"--side-thickness", "0.5", "--deck-thickness", "0.6"}, "false"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"--immune-zone", "--muzzle-velocity", "2600", "--form-factor", "1"};
    args.insert(args.end(), c.plates.begin(), c.plates.end());
    // Spells out the command for the failure trace, since the cases have no names.
    std::string command;
    for (const std::string& arg : args) command += " " + arg;
    SCOPED_TRACE(command);
    const test_support::ProgramRun run = runTable(args);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<Row> rows = csvRows(run.out);
    ASSERT_EQ(rows.size(), 1u) << run.out;
    const Row& zone = rows[0];
    EXPECT_EQ(zone.at("immune"), c.immune);
    // Without an immune zone the edge columns are empty, so reading them as numbers below would
    // throw.
    if (zone.at("immune") != "true") {
      EXPECT_EQ(zone.at("immune_from"), "");
      continue;
    }
    // The side at the zone's first yard and the yard before it, the deck
    // at its last yard and the yard after it.
    const auto rowAt = [&](const std::string& range, const std::vector<std::string>& plate) {
      // Asks the ordinary table by range for a single row against the given plate. If no row comes
      // back, at(0) throws and GoogleTest reports it as a failure.
      std::vector<std::string> byRange = {"--muzzle-velocity", "2600", "--form-factor", "1", "--range", range};
      byRange.insert(byRange.end(), plate.begin(), plate.end());
      return csvRows(runTable(byRange).out).at(0);
    };
    std::vector<std::string> side = {"--thickness", c.plates[1]};
    // More than four entries means the case has an inclination, which the side's rows need as
    // well; the deck's rows must not get it.
    if (c.plates.size() > 4) side.insert(side.end(), {"--inclination", c.plates[3]});
    const std::vector<std::string> deck = {"--plate", "deck", "--thickness", c.plates.back()};
    const long from = std::stol(zone.at("immune_from"));
    const long to = std::stol(zone.at("immune_to"));
    // The side sets the near edge: the shot slows with range, so the plate holds at this yard and
    // is pierced one yard closer.
    const Row first = rowAt(std::to_string(from), side);
    EXPECT_EQ(first.at("complete"), "false");
    EXPECT_EQ(first.at("velocity"), zone.at("velocity_at_from"));
    EXPECT_EQ(first.at("obliquity"), zone.at("side_obliquity_at_from"));
    EXPECT_EQ(first.at("nbl"), zone.at("side_nbl_at_from"));
    EXPECT_EQ(rowAt(std::to_string(from - 1), side).at("complete"), "true");
    // The deck sets the far edge: the fall steepens with range and strikes the deck more squarely,
    // so it holds at this yard and is pierced one yard farther out.
    const Row last = rowAt(std::to_string(to), deck);
    EXPECT_EQ(last.at("complete"), "false");
    EXPECT_EQ(last.at("nbl"), zone.at("deck_nbl_at_to"));
    EXPECT_EQ(rowAt(std::to_string(to + 1), deck).at("complete"), "true");
    // Where the deck is struck at 80 degrees or more it is outside the model.
    const std::string outside = zone.at("deck_outside_model");
    // Searching backwards from position 0 is a test for the prefix. The span starts at the muzzle,
    // where the shot flies nearly level with the deck, and the prefix must be there before the two
    // characters are cut off.
    ASSERT_EQ(outside.rfind("0-", 0), 0u) << outside;
    const std::string end = outside.substr(2);
    // The end of the span belongs to it: that yard is still rejected and the next one is accepted.
    EXPECT_NE(rowAt(end, deck).at("rejected").find("outside the model"), std::string::npos);
    EXPECT_EQ(rowAt(std::to_string(std::stol(end) + 1), deck).at("rejected"), "");
  }
}

TEST(ImmuneZoneTableTest, RefusedCommandsSayWhy) {
  // The options the commands share; each case adds the part that makes it refused.
  const std::vector<std::string> gun = {"--immune-zone", "--muzzle-velocity", "2600", "--form-factor", "1"};
  const std::vector<test_support::RefusedCommand> cases = {
      {{"--side-thickness", "2"}, "--immune-zone: needs --side-thickness and --deck-thickness"},
      {{"--side-thickness", "2", "--deck-thickness", "1", "--range", "100"}, "--range: not with --immune-zone"},
      {{"--side-thickness", "2", "--deck-thickness", "1", "--thickness", "1"}, "--thickness: not with --immune-zone"},
      {{"--side-thickness", "2", "--deck-thickness", "1", "--plate", "deck"}, "--plate: not with --immune-zone"},
      {{"--side-thickness", "2", "--deck-thickness", "1", "--weight", "15,20"}, "--weight: --immune-zone takes one value"},
      {{"--side-thickness", "-2", "--deck-thickness", "1"}, "--side-thickness: \"-2\" must be greater than 0"},
      {{"--side-thickness", "2", "--deck-thickness", "1", "--json"}, "not JSON Lines"},
  };
  test_support::expectRefused(cases, gun);
  // The reverse of the cases above: an option of the immune zone given without it is refused too.
  const test_support::ProgramRun alone = runTable({"--side-thickness", "2"});
  EXPECT_NE(alone.err.find("--side-thickness: only with --immune-zone"), std::string::npos) << alone.err;
  // A plate the shot cannot be judged against is a rejected row.
  const test_support::ProgramRun thick =
      runTable({"--immune-zone", "--muzzle-velocity", "2600", "--form-factor", "1", "--side-thickness", "30",
                "--deck-thickness", "1"});
  // The command itself is valid but its plate cannot be judged, which gives status 3, apart from
  // the 2 of the refused chart command above. The reason is looked for on standard output, in the
  // row, and begins with the plate it concerns.
  EXPECT_EQ(thick.status, 3);
  EXPECT_NE(thick.out.find("side: thickness must be"), std::string::npos) << thick.out;
}

}  // namespace
}  // namespace armorpen::table
