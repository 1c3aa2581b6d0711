// Units, rejected rows, output formats, parallel rows and the streaming of
// large sweeps.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#ifndef _WIN32
#include <sys/wait.h>
#endif

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "progress_line.h"
#include "table_program.h"
#include "table_test_support.h"

namespace armorpen::table {
namespace {

using armorpen::table::test_support::csvRows;
using armorpen::table::test_support::Row;
using armorpen::table::test_support::runTable;
using armorpen::table::test_support::split;

// std::stod throws on an empty field, so a figure missing from a row fails the test instead of
// counting as 0.
double number(const std::string& text) { return std::stod(text); }

// The metric row is the imperial row converted: inputs given in mm, kg and
// m/s that are exactly the imperial ones give the imperial figures times
// the exact factors.
TEST(UnitsTest, MetricRowsAreTheImperialRowsInMetricUnits) {
  const test_support::ProgramRun imperial =
      runTable({"--diameter", "3", "--weight", "15", "--thickness", "0.15", "--obliquity", "75",
                "--velocity", "900"});
  // The same shot as above by the exact factors: 3 in is 76.2 mm, 15 lb is 6.80388555 kg, 0.15 in
  // is 3.81 mm and 900 ft/s is 274.32 m/s.
  const test_support::ProgramRun metric =
      runTable({"--units", "metric", "--diameter", "76.2", "--weight", "6.80388555",
                "--thickness", "3.81", "--obliquity", "75", "--velocity", "274.32"});
  ASSERT_EQ(imperial.status, 0) << imperial.err;
  ASSERT_EQ(metric.status, 0) << metric.err;
  const std::vector<Row> in = csvRows(imperial.out), si = csvRows(metric.out);
  ASSERT_EQ(in.size(), 1u);
  ASSERT_EQ(si.size(), 1u);
  const Row& a = in[0];
  const Row& b = si[0];
  EXPECT_EQ(b.at("diameter_mm"), "76.2");
  EXPECT_EQ(b.at("velocity_m_s"), "274.32");
  EXPECT_EQ(b.at("mode"), a.at("mode"));
  // These columns have no unit to convert, so even their text must be the same in both systems.
  for (const char* same : {"nose_first_ratio", "velocity_ratio", "energy_ratio", "exit_angle",
                           "deflection", "complete", "obliquity"}) {
    EXPECT_EQ(b.at(same), a.at(same)) << same;
  }
  // Velocities convert by 0.3048 m to the foot. Energy densities convert by the joules in a
  // foot-pound over the cubic centimetres in a cubic inch, about 0.0827.
  const struct {
    const char* imperial;
    const char* metric;
    double factor;
  } converted[] = {
      {"nbl", "nbl_m_s", 0.3048},
      {"nbl_nose_first", "nbl_nose_first_m_s", 0.3048},
      {"energy_nbl", "energy_nbl_m_s", 0.3048},
      {"remaining_velocity", "remaining_velocity_m_s", 0.3048},
      {"energy_density", "energy_density_j_cm3", 1.3558179483314004 / 16.387064},
      {"normal_energy_density", "normal_energy_density_j_cm3", 1.3558179483314004 / 16.387064},
  };
  for (const auto& c : converted) {
    // Whole metric units of the model's unrounded figure, which lies within
    // half a unit of the imperial figure: never the imperial figure
    // converted with its false digits.
    const double metricFigure = number(b.at(c.metric));
    EXPECT_EQ(metricFigure, std::floor(metricFigure)) << c.metric;
    // Both figures are rounded: the metric one may be off by 0.5, the imperial one by 0.5 before
    // it is multiplied by the factor. For a velocity that allows 0.5 + 0.5 * 0.3048, about 0.65
    // m/s.
    EXPECT_NEAR(metricFigure, number(a.at(c.imperial)) * c.factor, 0.5 + 0.5 * c.factor)
        << c.metric;
  }
  EXPECT_EQ(b.at("nbl_m_s"), "209");  // 686 ft/s, 209.0928 m/s
}

TEST(RejectedRowsTest, CombinationsOutsideTheLimitsBecomeRowsWithAReason) {
  // The plate may be at most 6 calibres thick: 10 inches is too much for a diameter of 1 (limit 6)
  // but not for 6 (limit 36). One accepted row is enough for the success status.
  const test_support::ProgramRun run = runTable({"--diameter", "1,6", "--thickness", "10"});
  EXPECT_EQ(run.status, kExitSuccess);
  const std::vector<Row> rows = csvRows(run.out);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].at("diameter"), "1");
  EXPECT_NE(rows[0].at("rejected").find("thickness must be"), std::string::npos);
  // A rejected row keeps its inputs but leaves its results empty, so that no 0 can be read as a
  // figure.
  for (const char* column : {"mode", "nbl", "energy_nbl", "complete", "remaining_velocity"}) {
    EXPECT_EQ(rows[0].at(column), "") << column;
  }
  EXPECT_EQ(rows[1].at("rejected"), "");
  EXPECT_EQ(rows[1].at("nbl"), "6118");
  EXPECT_EQ(run.err, "armorpen-table: 1 of 2 rows rejected (the rejected column says why)\n");

  // The thinnest plate is a hair above 0.001 calibres, and the reason says so.
  const test_support::ProgramRun thin = runTable({"--thickness", "0.003,0.004"});
  EXPECT_EQ(thin.status, kExitSuccess);
  const std::vector<Row> thinRows = csvRows(thin.out);
  ASSERT_EQ(thinRows.size(), 2u);
  EXPECT_EQ(thinRows[0].at("rejected"),
            "thickness must be above 0.001 and at most 6 calibres of the diameter (above 0.003 "
            "and at most 18 inches)");
  EXPECT_EQ(thinRows[1].at("rejected"), "");

  // JSON: null figures and the reason as a string.
  const test_support::ProgramRun json = runTable({"--diameter", "1", "--thickness", "10", "--json"});
  // The only row is rejected, which gives a status of its own, yet the row is still written.
  EXPECT_EQ(json.status, kExitAllRejected);
  EXPECT_NE(json.out.find("\"mode\":null,\"nbl\":null,"), std::string::npos) << json.out;
  EXPECT_NE(json.out.find(",\"rejected\":\"thickness must be"), std::string::npos) << json.out;
}

TEST(FormatTest, LineEndsAndSeparators) {
  const std::vector<std::string> sweep = {"--obliquity", "0,75", "--thickness", "0.15"};
  std::vector<std::string> args = sweep;
  const std::string lf = runTable(args).out;
  args.push_back("--crlf");
  const std::string crlf = runTable(args).out;
  args = sweep;
  args.insert(args.end(), {"--format", "tsv"});
  const std::string tsv = runTable(args).out;
  // Checked first, so that the comparisons below cannot succeed on empty tables.
  ASSERT_EQ(csvRows(lf).size(), 2u);
  EXPECT_EQ(csvRows(crlf, "\r\n"), csvRows(lf));
  EXPECT_EQ(csvRows(tsv, "\n", "\t"), csvRows(lf));

  args = sweep;
  args.insert(args.end(), {"--format", "jsonl"});
  std::vector<std::string> jsonFlag = sweep;
  jsonFlag.push_back("--json");
  EXPECT_EQ(runTable(args).out, runTable(jsonFlag).out);

  // The first two commands combine options that exclude each other; the rest give a value that the
  // option does not take. Each must be refused before anything, even a header, reaches standard
  // output.
  for (const std::vector<std::string>& wrong :
       {std::vector<std::string>{"--json", "--format", "csv"},
        std::vector<std::string>{"--crlf", "--format", "tsv"},
        std::vector<std::string>{"--format", "xml"}, std::vector<std::string>{"--jobs", "0"},
        std::vector<std::string>{"--units", "furlongs"}}) {
    const test_support::ProgramRun run = runTable(wrong);
    EXPECT_EQ(run.status, kExitUsage) << wrong[0];
    EXPECT_EQ(run.out, "");
  }
}

TEST(JobsTest, AnyNumberOfJobsWritesTheSameBytes) {
  // The first grid has 161 * 121 * 4 = 77924 rows, the second solves for an input, and the third
  // mixes in rejected rows, such as a 3.01 inch plate for a diameter of 0.5 (limit 3).
  const std::vector<std::vector<std::string>> commands = {
      {"--obliquity", "0:80:0.5", "--velocity", "500:3500:25", "--thickness", "0.15,1,3,9.1"},
      {"--solve", "obliquity", "--velocity", "800:3000:100", "--thickness", "1,2"},
      {"--diameter", "0.5,3", "--thickness", "0.0001,1,3.01", "--velocity", "1:3500:7"},
  };
  for (const std::vector<std::string>& command : commands) {
    std::vector<std::string> one = command, eight = command;
    one.insert(one.end(), {"--jobs", "1"});
    eight.insert(eight.end(), {"--jobs", "8"});
    const test_support::ProgramRun a = runTable(one), b = runTable(eight);
    EXPECT_EQ(a.status, b.status);
    // Two runs that fail alike would also be equal, so a real table is required first.
    EXPECT_GT(a.out.size(), 1000u);
    // EXPECT_TRUE keeps a mismatch from printing both whole tables.
    EXPECT_TRUE(a.out == b.out) << command[0] << " " << command[1];
    EXPECT_EQ(a.err, b.err);
  }
}

TEST(SolveBoundTest, TheBoundCountsSolveRowsAsRows) {
  // 100 rows of 17997 candidates each (0.004 to 18 inches): rows count, not
  // candidates, so a bound of 100 rows lets them through and 99 does not.
  const test_support::ProgramRun run =
      runTable({"--solve", "thickness", "--velocity", "1:3500:70", "--obliquity", "0,30", "--max-rows", "100"});
  EXPECT_EQ(run.status, 0) << run.err;
  // 100 rows and the header line.
  EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 101);
  const test_support::ProgramRun over =
      runTable({"--solve", "thickness", "--velocity", "1:3500:70", "--obliquity", "0,30", "--max-rows", "99"});
  EXPECT_EQ(over.status, kExitUsage);
  EXPECT_NE(over.err.find("--max-rows: the command has 100 rows, more than the bound of 99"), std::string::npos)
      << over.err;
}

TEST(ProgressTest, ShownOnATerminalOnlyAndErasedAtTheEnd) {
  const char* argv[] = {"armorpen-table", "--velocity", "1:3500:0.5"};
  for (bool terminal : {false, true}) {
    StringSink out, err;
    // The program runs inside the test here, because a ProgramIo can claim a terminal and set the
    // delay, which a child process with piped output could not.
    ProgramIo io{out, err, nullptr};
    io.errIsTerminal = terminal;
    // With no delay the progress line appears even though this sweep of 6999 rows ends quickly.
    io.progressDelay = std::chrono::seconds(0);
    EXPECT_EQ(runTableProgram(3, argv, io), 0);
    if (!terminal) {
      EXPECT_EQ(err.text, "");
      continue;
    }
    EXPECT_EQ(err.text.rfind("\rarmorpen-table: ", 0), 0u) << err.text;
    EXPECT_NE(err.text.find(" of 6999 rows ("), std::string::npos) << err.text;
    // The escape sequence clears to the end of the line, so a shorter text leaves no rest of a
    // longer one.
    EXPECT_NE(err.text.find(" left\x1b[K"), std::string::npos) << err.text;
    // The last thing written erases the line.
    EXPECT_EQ(err.text.substr(err.text.size() - 4), "\r\x1b[K");
  }
}

TEST(ProgressTest, LineText) {
  // 7.5 million rows are left at 2.5 million a second, which is 3 s.
  EXPECT_EQ(ProgressLine::text(2'500'000, 10'000'000, 1.0),
            "armorpen-table: 2500000 of 10000000 rows (25%), 2.50 million rows/s, 0:03 left");
  // The rate is 1.5 rows/s, shown as 2, but the time left comes from the unrounded rate: 7 / 1.5
  // is 4.67 s, shown as 0:05. The rounded rate would give 3.5 s.
  EXPECT_EQ(ProgressLine::text(3, 10, 2.0),
            "armorpen-table: 3 of 10 rows (30%), 2 rows/s, 0:05 left");
}

#ifndef _WIN32
// The program itself under a memory limit: a sweep of about 3.5e18 rows is
// made row by row, piped into head, and ends by the broken pipe. (A POSIX
// shell's ulimit, head and wc.)
TEST(StreamingBinaryTest, AHugeSweepStreamsUnderAMemoryLimit) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
#endif
  // The bound on rows is the largest 64-bit number, so the sweep is not refused for its size.
  // `head` leaves after the header and two rows, and `wc` then counts 3 lines. The limit is in
  // KiB, about 2 GB, far too little to hold the rows.
  const std::string command =
      "ulimit -v 2000000; " ARMORPEN_TABLE_PROGRAM
      " --max-rows 18446744073709551615 --velocity 1:3500:1e-15 --jobs 4 | head -n 3 | wc -l";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[64] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  EXPECT_EQ(std::string(line), "3\n");
  const int status = pclose(pipe);
  // A pipeline's status is that of its last command, `wc`, so the program's own end by the broken
  // pipe does not show here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
#endif

}  // namespace
}  // namespace armorpen::table
