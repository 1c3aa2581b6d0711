// Charts: the curves and legend entries a table gives, gaps for undefined
// figures, and files that their own tools can read.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "chart_data.h"
#include "chart_plot.h"
#include "shell_command.h"
#include "table_program.h"
#include "table_test_support.h"

namespace armorpen::table {
namespace {

using armorpen::table::test_support::runTable;

std::string tableText(const std::vector<std::string>& args) {
  const test_support::ProgramRun run = runTable(args);
  EXPECT_TRUE(run.status == kExitSuccess) << run.err;
  return run.out;
}

TEST(ChartDataTest, OneCurvePerCombinationOfTheOtherInputs) {
  const std::string csv = tableText({"--obliquity", "0,30,60", "--thickness", "1,2",
                                     "--velocity", "1000:2000:500"});
  const ChartBuild build = buildChart(csv, "velocity", "nbl", 0, UnitSystem::imperial);
  ASSERT_EQ(build.error, "");
  const Chart& chart = build.chart;
  ASSERT_EQ(chart.curves.size(), 6u);
  EXPECT_EQ(chart.curves[0].label, "thickness 1 inches, obliquity 0 degrees");
  EXPECT_EQ(chart.curves[5].label, "thickness 2 inches, obliquity 60 degrees");
  for (const ChartCurve& curve : chart.curves) {
    EXPECT_EQ(curve.x, (std::vector<double>{1000, 1500, 2000}));
  }
  EXPECT_EQ(chart.xLabel, "Striking velocity (ft/s)");
  EXPECT_EQ(chart.yLabel, "Navy ballistic limit (ft/s)");
  EXPECT_EQ(chart.title, "Navy ballistic limit against striking velocity");
  EXPECT_EQ(chart.subtitle,
            "diameter 3 inches, weight 15 pounds, quality 1, elongation 25 percent");
}

TEST(ChartDataTest, UndefinedFiguresAreGapsNotZeros) {
  // 1-inch shot: plates above 6 inches are rejected; the remaining
  // velocity is undefined where the shot does not go through.
  const std::string csv = tableText({"--diameter", "1,3", "--thickness", "2:10:2",
                                     "--velocity", "1500"});
  const ChartBuild build =
      buildChart(csv, "thickness", "remaining_velocity", 0, UnitSystem::imperial);
  ASSERT_EQ(build.error, "");
  ASSERT_EQ(build.chart.curves.size(), 2u);
  const ChartCurve& small = build.chart.curves[0];
  ASSERT_EQ(small.y.size(), 5u);
  EXPECT_TRUE(std::isnan(small.y[3]));  // 8 inches: rejected
  EXPECT_TRUE(std::isnan(small.y[4]));
  for (double y : build.chart.curves[1].y) EXPECT_NE(y, 0.0);
}

TEST(ChartDataTest, TheXRangeCoversEveryRowSoGapsAtTheEndsShow) {
  // A 1-inch shot: plates above 6 inches are rejected, and the remaining
  // velocity is undefined where the shot does not go through.
  const std::string csv =
      tableText({"--diameter", "1", "--thickness", "0.5:10:0.5", "--velocity", "1500"});
  const ChartBuild build =
      buildChart(csv, "thickness", "remaining_velocity", 0, UnitSystem::imperial);
  ASSERT_EQ(build.error, "");
  const ChartExtent extent = chartExtent(build.chart);
  EXPECT_EQ(extent.xLow, 0.5);
  EXPECT_EQ(extent.xHigh, 10);
  const ChartCurve& curve = build.chart.curves.at(0);
  ASSERT_TRUE(std::isnan(curve.y.back()));
  double highest = 0;
  for (double y : curve.y) {
    if (std::isfinite(y)) highest = std::max(highest, y);
  }
  EXPECT_EQ(extent.yHigh, highest);
}

TEST(ChartDataTest, SolvedValuesAgainstVelocityByObliquity) {
  const std::string csv = tableText({"--solve", "thickness", "--velocity", "1000:3000:1000",
                                     "--obliquity", "0,30"});
  const ChartBuild build =
      buildChart(csv, "velocity", "solved_thickness", 0, UnitSystem::metric, "thickness");
  // Metric column names are not in an imperial table.
  EXPECT_NE(build.error, "");
  const ChartBuild imperial =
      buildChart(csv, "velocity", "solved_thickness", 0, UnitSystem::imperial, "thickness");
  ASSERT_EQ(imperial.error, "");
  ASSERT_EQ(imperial.chart.curves.size(), 2u);  // the solved thickness sets no curve apart
  EXPECT_EQ(imperial.chart.curves[1].label, "obliquity 30 degrees");
  EXPECT_EQ(imperial.chart.yLabel, "Thickest plate penetrated (inches)");
}

std::string readFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

bool haveTool(const char* tool) {
  return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

int shell(const std::string& command) { return armorpen::test_support::runShellCommand(command); }

TEST(ChartFileTest, SvgPngAndPdfAreReadByTheirOwnTools) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string base = ::testing::TempDir() + "armorpen-chart-" + std::to_string(getpid());
  const std::vector<std::string> sweep = {"--solve", "thickness", "--velocity", "600:3000:200",
                                          "--obliquity", "0,30,60"};
  for (const char* extension : {".svg", ".png", ".pdf"}) {
    SCOPED_TRACE(extension);
    const std::string path = base + extension;
    std::vector<std::string> args = sweep;
    args.insert(args.end(), {"--plot", path});
    const test_support::ProgramRun run = runTable(args);
    ASSERT_EQ(run.status, kExitSuccess) << run.err;
    EXPECT_EQ(run.out, "");  // the chart instead of the table
    const std::string bytes = readFile(path);
    ASSERT_GT(bytes.size(), 1000u);
    if (std::string(extension) == ".svg") {
      if (haveTool("xmllint")) {
        EXPECT_EQ(shell("xmllint --noout '" + path + "'"), 0);
      }
      EXPECT_NE(bytes.find("<svg"), std::string::npos);
    } else if (std::string(extension) == ".png") {
      EXPECT_EQ(bytes.compare(0, 8, "\x89PNG\r\n\x1a\n"), 0);
      if (haveTool("file")) {
        EXPECT_EQ(shell("file '" + path + "' | grep -q 'PNG image data, 1100 x 680'"), 0);
      }
    } else {
      EXPECT_EQ(bytes.compare(0, 5, "%PDF-"), 0);
      if (haveTool("pdfinfo")) {
        EXPECT_EQ(shell("pdfinfo '" + path + "' >/dev/null 2>&1"), 0);
      }
      if (haveTool("pdftotext")) {
        const std::string text = path + ".txt";
        ASSERT_EQ(shell("pdftotext '" + path + "' '" + text + "'"), 0);
        const std::string words = readFile(text);
        EXPECT_NE(words.find("Striking velocity (ft/s)"), std::string::npos) << words;
        EXPECT_NE(words.find("Thickest plate penetrated (inches)"), std::string::npos);
        for (const char* legend : {"obliquity 0 degrees", "obliquity 30 degrees",
                                   "obliquity 60 degrees"}) {
          EXPECT_NE(words.find(legend), std::string::npos) << legend;
        }
        std::remove(text.c_str());
      }
    }
    std::remove(path.c_str());
  }
}

TEST(ChartFileTest, NoFileWhenEveryRowIsRejected) {
  if (!chartsAvailable()) GTEST_SKIP() << "built without PLplot";
  const std::string path =
      ::testing::TempDir() + "armorpen-chart-rejected-" + std::to_string(getpid()) + ".svg";
  std::remove(path.c_str());
  const test_support::ProgramRun run =
      runTable({"--diameter", "1", "--thickness", "7,8", "--velocity", "1000,2000", "--plot", path});
  EXPECT_EQ(run.status, kExitAllRejected);
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::ifstream(path).good()) << path << " was left behind";
  EXPECT_EQ(run.err, "armorpen-table: 4 of 4 rows rejected, so no chart was drawn and nothing was "
                     "written to '" + path + "' (the rejected column of the table says why)\n");
  std::remove(path.c_str());
}

TEST(ChartFileTest, RejectedChartRequests) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"--plot", "chart.gif", "--velocity", "1:10:1"}, "--plot: 'chart.gif' does not end in"},
      {{"--x", "velocity"}, "--x: only for a chart"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--x", "speed"}, "--x: 'speed' is not an"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--x", "weight"}, "--x: weight has only one"},
      {{"--plot", "c.svg", "--velocity", "1000,2000", "--y", "velocity"}, "--y: 'velocity' is not"},
      {{"--plot", "c.svg"}, "--plot: a chart needs an input with more than one value"},
      {{"--plot", "c.svg", "--velocity", "1:3500:0.01"}, "more than a chart is drawn from"},
  };
  for (const auto& c : cases) {
    const test_support::ProgramRun run = runTable(c.args);
    EXPECT_EQ(run.status, kExitUsage) << c.message;
    // A build without PLplot may refuse a chart for that before the fault.
    const bool refusedWithoutPlplot =
        !chartsAvailable() && c.args.front() == "--plot" &&
        run.err.find("--plot: this build of armorpen-table has no chart support") != std::string::npos;
    EXPECT_TRUE(run.err.find(c.message) != std::string::npos || refusedWithoutPlplot) << run.err;
  }
}

}  // namespace
}  // namespace armorpen::table
