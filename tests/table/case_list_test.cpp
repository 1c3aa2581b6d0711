// Case lists: columns named after the inputs give each case its values, the
// options the rest; other columns pass through; malformed lists are refused
// with one line naming the place.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "table_program.h"
#include "table_test_support.h"

namespace armorpen::table {
namespace {

using armorpen::table::test_support::csvRows;
using armorpen::table::test_support::Row;

struct CaseRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs the program with `cases` as standard input and --cases -. The
// input comes in pieces of a few bytes, as from a slow pipe, so records,
// quoted fields and line ends are cut between reads.
CaseRun runWithCases(const std::string& cases, std::vector<std::string> args) {
  args.insert(args.begin(), {"armorpen-table", "--cases", "-"});
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  StringSink out, err;
  std::string_view rest = cases;
  ProgramIo io{out, err, [&rest](char* buffer, std::size_t capacity, std::string&) {
                 const std::size_t count = std::min<std::size_t>({capacity, rest.size(), 7});
                 rest.copy(buffer, count);
                 rest.remove_prefix(count);
                 return static_cast<std::ptrdiff_t>(count);
               }};
  CaseRun run;
  run.status = runTableProgram(static_cast<int>(argv.size()), argv.data(), io);
  run.out = out.text;
  run.err = err.text;
  return run;
}

// The same with --jobs JOBS after the options.
CaseRun runWithJobs(const std::string& list, std::vector<std::string> options, const char* jobs) {
  options.insert(options.end(), {"--jobs", jobs});
  return runWithCases(list, options);
}

TEST(CaseListTest, PassesOtherColumnsThroughAndCrossesTheMissingInputs) {
  const CaseRun run = runWithCases(
      "gun,diameter,weight,range\n"
      "3-inch M5,3,15,1000 yd\n"
      "\"90 mm, M3\",3.543,23.4,500 yd\n",
      {"--velocity", "1500,2000", "--thickness", "2"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string header = run.out.substr(0, run.out.find('\n'));
  EXPECT_EQ(header.rfind("gun,range,diameter,weight,thickness,", 0), 0u) << header;
  // The quoted name holds a comma: it comes out quoted again.
  EXPECT_NE(run.out.find("\n\"90 mm, M3\",500 yd,3.543,23.4,2,"), std::string::npos) << run.out;
  const std::vector<std::string> lines = test_support::split(run.out, "\n");
  ASSERT_EQ(lines.size(), 6u);  // header, two cases by two velocities, last line end
  EXPECT_EQ(lines[1].rfind("3-inch M5,1000 yd,3,15,2,1,0,1500,25,", 0), 0u) << lines[1];
  EXPECT_EQ(lines[2].rfind("3-inch M5,1000 yd,3,15,2,1,0,2000,25,", 0), 0u) << lines[2];
  EXPECT_NE(lines[4].find(",2000,25,"), std::string::npos) << lines[4];
}

// A passed-through field holding a comma, a quote or a line end is quoted
// in the output (its quotes doubled), so the row stays one CSV record.
TEST(CaseListTest, PassedThroughFieldsAreQuotedWhereCsvNeedsIt) {
  const struct {
    const char* field;  // as the case list holds it
    const char* shown;  // as the output writes it
  } cases[] = {
      {"M5", "M5"},
      {"\"90 mm, M3\"", "\"90 mm, M3\""},
      {"\"Mk 7\nmod 2\"", "\"Mk 7\nmod 2\""},
      {"\"Mk 7\r\nmod 2\"", "\"Mk 7\r\nmod 2\""},
      {"\"the \"\"long\"\" 76\"", "\"the \"\"long\"\" 76\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.field);
    const CaseRun run = runWithCases(std::string("gun,diameter\n") + c.field + ",3\n", {});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::size_t rowStart = run.out.find('\n') + 1;
    EXPECT_EQ(run.out.substr(rowStart, std::string(c.shown).size() + 3), std::string(c.shown) + ",3,") << run.out;
  }
}

TEST(CaseListTest, GivesTheSameRowsAsTheOptions) {
  const CaseRun fromCases = runWithCases("diameter,obliquity\r\n3,30\r\n3,60\r\n", {});
  const test_support::ProgramRun fromOptions = test_support::runTable({"--obliquity", "30,60"});
  ASSERT_EQ(fromCases.status, 0) << fromCases.err;
  EXPECT_EQ(fromCases.out, fromOptions.out);  // CR LF in, LF out
}

TEST(CaseListTest, EachCaseGivesTheRowsItGivesAlone) {
  // Cases that repeat some values of the case before and change others,
  // in columns of other units than the table's: each case's rows are those
  // of a list holding it alone.
  const std::string header = "gun,diameter_mm,weight,velocity_m_s,obliquity\n";
  const std::vector<std::string> cases = {
      "a,76.2,15,457.2,30\n", "b,76.2,15,500,30\n", "c,90,15,500,30\n",  "d,76.2,15,457.2,45\n",
      "e,76.2,20,457.2,45\n", "f,76.2,20,457.2,45\n", "g,152.4,105,600,0\n",
  };
  const std::vector<std::string> args = {"--thickness", "1,3", "--no-header"};
  std::string list = header, alone;
  for (const std::string& c : cases) {
    list += c;
    const CaseRun one = runWithCases(header + c, args);
    ASSERT_EQ(one.status, 0) << one.err;
    alone += one.out;
  }
  const CaseRun all = runWithCases(list, args);
  ASSERT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, alone);
}

TEST(CaseListTest, ALeadingByteOrderMarkIsSkipped) {
  // Spreadsheets put one in front of the CSV they export.
  const CaseRun plain = runWithCases("diameter,weight\n5,15\n", {});
  const CaseRun marked = runWithCases("\xef\xbb\xbf" "diameter,weight\n5,15\n", {});
  ASSERT_EQ(marked.status, 0) << marked.err;
  EXPECT_EQ(marked.out, plain.out);
  EXPECT_EQ(marked.out.rfind("diameter,weight,", 0), 0u) << marked.out;
}

TEST(CaseListTest, AColumnWithAUnitMeansThatUnitInEitherSystem) {
  // A column named with its unit is read in that unit, converted; a plain
  // name is in the units of --units.
  const struct {
    const char* list;
    std::vector<std::string> args;
    const char* sameAsList;
    std::vector<std::string> sameAsArgs;
  } cases[] = {
      {"diameter_mm,weight_kg,thickness_mm,velocity_m_s\n76.2,6.80388555,50.8,457.2\n", {},
       "diameter,weight,thickness,velocity\n3,15,2,1500\n", {}},
      {"diameter_mm,velocity_m_s\n76.2,457.2\n", {"--units", "metric"},
       "diameter,velocity\n76.2,457.2\n", {"--units", "metric"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.list);
    const CaseRun run = runWithCases(c.list, c.args);
    const CaseRun same = runWithCases(c.sameAsList, c.sameAsArgs);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(run.out, same.out);
  }
  // The limits are judged and stated in the column's unit.
  const CaseRun fast = runWithCases("velocity_m_s\n2000\n", {});
  EXPECT_EQ(fast.status, kExitUsage);
  EXPECT_NE(fast.err.find("-:2:1: velocity_m_s: \"2000\" must be greater than 0 and below 1066.8 m/s"),
            std::string::npos)
      << fast.err;
}

TEST(CaseListTest, MalformedListsNameFileLineAndColumn) {
  const struct {
    const char* text;
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {"", {}, "-: the case list is empty"},
      {"diameter,weight\n", {}, "-: the case list has no cases"},
      {"diameter,,weight\n3,,15\n", {}, "-:1:10: a column has no name"},
      {"gun,gun\na,b\n", {}, "-:1:5: the column \"gun\" appears twice"},
      {"diameter,diameter_mm\n3,76\n", {"--units", "metric"}, "-:1:10: a second column for"},
      {"diameter,diameter_mm\n3,76\n", {}, "-:1:10: a second column for"},
      {"thickness\n2\n", {"--solve", "thickness"}, "-:1:1: the column \"thickness\" cannot be"},
      {"diameter,weight\n3,15\n4,x15\n", {}, "-:3:3: weight: \"x15\" is not a number"},
      {"diameter,weight\n3,15\n4\n", {}, "-:3:2: the line has 1 fields where the header has 2"},
      {"diameter,weight\n3,15,7\n", {}, "-:2:6: the line has 3 fields where the header has 2"},
      {"diameter,obliquity\n3,81\n", {}, "-:2:3: obliquity: \"81\" must be between 0 and 80"},
      {"weight\n-1\n", {}, "-:2:1: weight: \"-1\" must be greater than 0"},
      {"gun,diameter\n\"M5,3\n", {}, "-:2:1: a quoted field has no closing quote"},
      {"gun,diameter\nM\"5,3\n", {}, "-:2:2: a quote inside a field that is not quoted"},
      {"diameter,weight\r\n3,15\r\n\r\n4,x\r\n", {}, "-:4:3: weight: \"x\" is not a number"},
      {"gun,diameter\nM5,3\nM\r7,3\n", {}, "-:3:2: a carriage return that does not end the line"},
      {"diameter\n3\n1e400\n", {}, "-:3:1: diameter: \"1e400\" is out of range"},
      // More cases than the bound before a malformed record, and after one.
      {"velocity\n2600\n2600\n2600\nx\n", {"--max-rows", "2"}, "--max-rows: - has more than 2 cases"},
      {"velocity\n2600\nx\n2600\n2600\n", {"--max-rows", "2"}, "-:3:1: velocity: \"x\" is not a number"},
      // A value accepted in one column is judged anew in another.
      {"velocity,obliquity\n81,30\n1500,81\n", {}, "-:3:6: obliquity: \"81\" must be between 0 and 80"},
      {"diameter\n3\n", {"--diameter", "4"}, "--diameter: cannot be given with the diameter column"},
      // JSON Lines are UTF-8: a Latin-1 name, a cut sequence, a surrogate.
      {"gun,diameter\nK\xC4nig,3\n", {"--json"},
       "-:2:1: gun: \"K\\xC4nig\" is not UTF-8 (byte 2 is 0xC4), and JSON Lines holds only UTF-8"},
      {"gun,diameter\n\"M7 \xE2\x82\",3\n", {"--format", "jsonl"}, "-:2:1: gun: \"M7 \\xE2\\x82\" is not UTF-8 (byte 4"},
      {"gun,diameter\nx\xED\xA0\x80,3\n", {"--json"}, "-:2:1: gun: \"x\\xED\\xA0\\x80\" is not UTF-8 (byte 2"},
      {"diameter,Gesch\xFCtz\n3,M7\n", {"--json"}, "-:1:10: the column name: \"Gesch\\xFCtz\" is not UTF-8 (byte 6 is 0xFC)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const CaseRun run = runWithCases(c.text, c.args);
    EXPECT_EQ(run.status, kExitUsage);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

// Each header with the inputs of the row it gives, or the error it gets.
TEST(CaseListTest, HeadersAreReadAsTheySayOrRefused) {
  const std::vector<std::string> inputs = {"--columns", "diameter,weight,velocity", "--no-header"};
  const std::vector<std::string> metricInputs = {"--units", "metric", "--columns",
                                                 "diameter_mm,weight_kg,velocity_m_s", "--no-header"};
  const struct {
    const char* list;
    std::vector<std::string> args;
    const char* row;    // the inputs of the row, or
    const char* error;  // what the refusal says
  } cases[] = {
      // Every spelling of every unit, in any case and with blanks around.
      {"gun,diameter_in,weight_lb,velocity_fps\n6-inch,6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"diameter_inch,weight_lbs,velocity_ft_s\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"DIAMETER_INCHES,Weight_Pounds, velocity_feet/second \n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"diameter_inches,weight_pounds,velocity_feet_second\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"diameter,weight,velocity_foot_second\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"diameter (in),weight [lb],velocity (ft/s)\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"Diameter [inch],weight (pound),velocity [foot/second]\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"\xef\xbb\xbf" "diameter,weight,velocity\n6,130,2500\n", inputs, "6,130,2500\n", nullptr},
      {"gun,\xef\xbb\xbf" "diameter\nM7,6\n", {"--columns", "gun,diameter", "--no-header"}, "M7,6\n", nullptr},
      {"obliquity_deg,elongation_pct,quality\n30,20,1.1\n",
       {"--columns", "obliquity,elongation,quality", "--no-header"}, "30,20,1.1\n", nullptr},
      {"obliquity (degrees),elongation (%)\n30,20\n",
       {"--columns", "obliquity,elongation", "--no-header"}, "30,20\n", nullptr},
      // A unit named is the unit the values are in, whatever --units says.
      {"diameter_mm,weight_kg,velocity_m_s\n152.4,58.967008,762\n", inputs, "6,130,2500\n", nullptr},
      {"diameter (mm),velocity [m/s]\n152.4,762\n", inputs, "6,15,2500\n", nullptr},
      {"diameter_in,weight_lb,velocity_fps\n6,130,2500\n", metricInputs, "152.4,58.96701,762\n", nullptr},
      {"diameter,weight,velocity\n152.4,58.967,762\n", metricInputs, "152.4,58.967,762\n", nullptr},
      // The table's own output columns pass through; a table reads back.
      {"nbl,velocity_ratio,mode,nbl_m_s,diameter\n1583,1.2,x,482,6\n",
       {"--columns", "velocity_ratio,diameter", "--no-header"}, "1.2,6\n", nullptr},
      // Separators and decimal commas.
      {"diameter;weight;velocity\n6;130;2500\n", inputs, "6,130,2500\n", nullptr},
      {"diameter\tweight\tvelocity\n6\t130\t2500\n", inputs, "6,130,2500\n", nullptr},
      {"gun,name;diameter\nM7,a;6\n", {"--delimiter", ";", "--columns", "diameter,weight", "--no-header"},
       "6;15\n", nullptr},
      {"diameter\tweight\n6\t130\n", {"--delimiter", "tab", "--columns", "diameter,weight", "--no-header"},
       "6\t130\n", nullptr},
      {"diameter;weight;velocity\n6,5;130;2500\n", inputs, nullptr,
       "-:2:1: diameter: \"6,5\" has a decimal comma; --decimal-comma reads it as \"6.5\""},
      {"diameter;weight;velocity\n6,5;130;2500\n",
       {"--decimal-comma", "--columns", "diameter,weight,velocity", "--no-header"}, "6,5;130;2500\n", nullptr},
      {"diameter,weight,velocity\n\"6,5\",130,2500\n",
       {"--decimal-comma", "--columns", "diameter,weight,velocity", "--no-header"}, "6,5;130;2500\n", nullptr},
      {"diameter;weight;velocity\n6,5;130;2500\n",
       {"--decimal-comma", "--json", "--columns", "diameter,weight"}, "{\"diameter\":6.5,\"weight\":130}\n", nullptr},
      // With --decimal-comma a point is never a decimal point: a number
      // grouped in thousands by points is refused, not read as a fraction.
      {"diameter;weight\n6,500.5;130\n", {"--decimal-comma"}, nullptr,
       "-:2:1: diameter: \"6,500.5\" has a point, which --decimal-comma never reads as a decimal point\n"},
      {"gun;velocity\nM7;1.600\n", {"--decimal-comma"}, nullptr,
       "-:2:4: velocity: \"1.600\" has a point, which --decimal-comma never reads as a decimal point: "
       "without its thousands points it is \"1600\""},
      {"gun;velocity\nM7;1.600,5\n", {"--decimal-comma"}, nullptr,
       "-:2:4: velocity: \"1.600,5\" has a point, which --decimal-comma never reads as a decimal point: "
       "without its thousands points it is \"1600,5\""},
      {"gun;velocity\nM7;2.5\n", {"--decimal-comma"}, nullptr,
       "-:2:4: velocity: \"2.5\" has a point, which --decimal-comma never reads as a decimal point: "
       "with a decimal comma it is \"2,5\""},
      // Without it, a point is the decimal point and a thousands comma is
      // refused like a decimal comma.
      {"gun,velocity\nM7,1.600\n", {"--columns", "velocity", "--no-header"}, "1.6\n", nullptr},
      {"diameter;weight\tvelocity\n6;130\t2500\n", {}, nullptr,
       "-:1:1: the header line has semicolons and tabs but no comma"},
      // Headers that name no input, or an input twice or in an unknown unit.
      {"gun,diam,speed\nM7,6,2500\n", {}, nullptr,
       "-:1:1: the header names no input, so every case would take the options' values; the "
       "inputs are diameter, weight, thickness, quality, obliquity, velocity and elongation"},
      {"gun;diameter;weight\nM7;6;130\n", {"--delimiter", ","}, nullptr, "-:1:1: the header names no input"},
      {"gun,diam\nM7,6\n", {"--pass-through-only", "--columns", "gun,diam,diameter", "--no-header"},
       "M7,6,3\n", nullptr},
      {"gun,diameter\nM7,6\n", {"--pass-through-only"}, nullptr,
       "-:1:5: the column \"diameter\" names the diameter, but --pass-through-only says"},
      {"gun,diameter_cm\nM7,15\n", {}, nullptr,
       "-:1:5: the column \"diameter_cm\" names the diameter in \"cm\", a unit the table does "
       "not read; its units are in, inches, inch, mm; the inputs are diameter,"},
      {"velocity (km/h)\n900\n", {}, nullptr, "names the velocity in \"km/h\", a unit"},
      {"quality_pct\n1\n", {}, nullptr, "names the quality in \"pct\", a unit the table does not read (the quality has no unit"},
      {"diameter,Diameter (in)\n3,3\n", {}, nullptr, "-:1:10: a second column for the diameter (\"Diameter (in)\")"},
      {"velocity_fps,velocity_m_s\n3,3\n", {}, nullptr, "-:1:14: a second column for the velocity"},
      // Empty input cells.
      {"diameter,weight\n6,\n", {}, nullptr, "-:2:3: weight: the cell is empty"},
      {"diameter,weight\n 6, \n", {}, nullptr, "-:2:4: weight: the cell is empty"},
      {"gun,diameter\n,6\n", {"--columns", "gun,diameter", "--no-header"}, ",6\n", nullptr},
  };
  for (const auto& c : cases) {
    std::string command;
    for (const std::string& arg : c.args) command += " " + arg;
    SCOPED_TRACE(std::string(c.list) + " |" + command);
    const CaseRun run = runWithCases(c.list, c.args);
    if (c.row != nullptr) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, c.row);
    } else {
      EXPECT_EQ(run.status, kExitUsage);
      EXPECT_EQ(run.out, "");
      EXPECT_NE(run.err.find(c.error), std::string::npos) << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
    }
  }
}

// CSV and TSV write a passed-through name byte for byte, whatever its
// encoding; JSON Lines take well-formed UTF-8 as it is.
TEST(CaseListTest, PassedThroughBytesKeepTheirEncoding) {
  const struct {
    const char* name;
    std::vector<std::string> format;
    const char* row;
  } cases[] = {
      {"K\xC4nig", {}, "K\xC4nig,3\n"},
      {"K\xC4nig", {"--format", "tsv"}, "K\xC4nig\t3\n"},
      {"K\xC3\xB6nig \xE2\x82\xAC \xF0\x9F\x9A\x80", {"--json"},
       "{\"gun\":\"K\xC3\xB6nig \xE2\x82\xAC \xF0\x9F\x9A\x80\",\"diameter\":3}\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    std::vector<std::string> args = {"--columns", "gun,diameter", "--no-header"};
    args.insert(args.end(), c.format.begin(), c.format.end());
    const CaseRun run = runWithCases(std::string("gun,diameter\n") + c.name + ",3\n", args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.row);
  }
}

// A passed-through column's name is a JSON key: a string, escaped as any
// other, and as long as the list makes it.
TEST(CaseListTest, ColumnNamesAreJsonStrings) {
  const std::string longName(20000, 'g');
  const struct {
    std::string csvName;
    std::string key;
  } cases[] = {
      {"\"gun\"\"x\\y\"", "\"gun\\\"x\\\\y\""},
      {"\"gun\tname\"", "\"gun\\u0009name\""},
      {longName, "\"" + longName + "\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.csvName.substr(0, 40));
    const CaseRun run = runWithCases(c.csvName + ",diameter\nM7,3\nM8,4\n", {"--json"});
    EXPECT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = test_support::split(run.out, "\n");
    ASSERT_EQ(lines.size(), 3u);
    for (const std::string& line : {lines[0], lines[1]}) {
      EXPECT_EQ(line.rfind("{" + c.key + ":\"M", 0), 0u) << line.substr(0, 60);
    }
  }
}

// A long list is read in pieces on several threads: the rows are those one
// thread reads, quoted fields with line ends across the pieces' edges
// included, and of two refusals the one earlier in the list is named.
TEST(CaseListTest, PiecesReadOnSeveralThreadsGiveTheRowsOfOne) {
  std::string list = "gun,velocity,obliquity\n";
  std::vector<std::size_t> velocityAt;  // where each case's velocity starts
  for (int i = 0; i < 60000; ++i) {
    if (i % 997 == 3) {
      list += "\"gun, \"\"" + std::to_string(i) + "\"\"\nsecond line\"";
    } else {
      list += "G" + std::to_string(i);
    }
    list += ",";
    velocityAt.push_back(list.size());
    list += std::to_string(1000 + i % 2000) + "," + std::to_string(i % 80) + "\n";
  }
  const std::vector<std::string> options = {"--columns", "gun,velocity,nbl,mode", "--max-rows", "1000000"};
  const auto withJobs = [&](const std::string& text, const char* jobs) { return runWithJobs(text, options, jobs); };
  const CaseRun one = withJobs(list, "1");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 60001 + 61);
  for (const char* jobs : {"3", "8"}) {
    const CaseRun many = withJobs(list, jobs);
    EXPECT_EQ(many.status, 0) << many.err;
    EXPECT_TRUE(many.out == one.out) << "--jobs " << jobs;
  }

  std::string refused = list;
  refused[velocityAt[55000]] = 'y';
  refused[velocityAt[41000]] = 'x';
  const CaseRun first = withJobs(refused, "1");
  EXPECT_EQ(first.status, kExitUsage);
  EXPECT_NE(first.err.find("velocity: \"x"), std::string::npos) << first.err;
  for (const char* jobs : {"3", "8"}) EXPECT_EQ(withJobs(refused, jobs).err, first.err) << "--jobs " << jobs;
}

// A record longer than the text read at once (a long passed-through
// field) gives the rows one thread gives, and the lines after it keep
// their numbers.
TEST(CaseListTest, ARecordLongerThanAReadIsReadWhole) {
  std::string list = "gun,velocity\n";
  for (int i = 0; i < 30000; ++i) {
    list += (i == 20000 ? std::string(700000, 'L') : "G" + std::to_string(i)) + "," + std::to_string(1000 + i % 2000) + "\n";
  }
  const std::vector<std::string> options = {"--columns", "velocity,nbl", "--max-rows", "1000000"};
  const auto withJobs = [&](const std::string& text, const char* jobs) { return runWithJobs(text, options, jobs); };
  const CaseRun one = withJobs(list, "1");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_EQ(std::count(one.out.begin(), one.out.end(), '\n'), 30001);
  for (const char* jobs : {"3", "8"}) EXPECT_TRUE(withJobs(list, jobs).out == one.out) << "--jobs " << jobs;

  const std::string refused = list + "G,x\n";
  for (const char* jobs : {"1", "3", "8"}) {
    EXPECT_EQ(withJobs(refused, jobs).err, "armorpen-table: -:30002:3: velocity: \"x\" is not a number\n")
        << "--jobs " << jobs;
  }
}

// A read that fails after some of the list: a refusal of the records read
// before it comes first, else the failed read.
TEST(CaseListTest, AFailedReadComesAfterTheRecordsBeforeIt) {
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"velocity\n2600\nx\n26", "armorpen-table: -:3:1: velocity: \"x\" is not a number\n"},
      {"velocity\n2600\n2600\n26", "armorpen-table: --cases: cannot read standard input: Input/output error\n"},
  };
  for (const auto& c : cases) {
    for (const char* jobs : {"1", "3"}) {
      SCOPED_TRACE(std::string(c.text) + " --jobs " + jobs);
      const char* const argv[] = {"armorpen-table", "--cases", "-", "--jobs", jobs};
      StringSink out, err;
      std::string_view rest = c.text;
      ProgramIo io{out, err, [&rest](char* buffer, std::size_t capacity, std::string& error) -> std::ptrdiff_t {
                     if (rest.empty()) {
                       error = "Input/output error";
                       return -1;
                     }
                     const std::size_t count = std::min(capacity, rest.size());
                     rest.copy(buffer, count);
                     rest.remove_prefix(count);
                     return static_cast<std::ptrdiff_t>(count);
                   }};
      EXPECT_EQ(runTableProgram(5, argv, io), kExitUsage);
      EXPECT_EQ(out.text, "");
      EXPECT_EQ(err.text, c.message);
    }
  }
}

TEST(CaseListTest, AnUnreadableFileIsNamedQuoted) {
  const test_support::ProgramRun run = test_support::runTable({"--cases", "/nonexistent/cases\n.csv"});
  EXPECT_EQ(run.status, kExitUsage);
  EXPECT_EQ(run.out, "");
#ifdef _WIN32
  // A line end cannot be part of a Windows file name.
  const std::string reason = "Invalid argument";
#else
  const std::string reason = "No such file or directory";
#endif
  EXPECT_EQ(run.err, "armorpen-table: --cases: cannot read \"/nonexistent/cases\\n.csv\": " + reason + "\n");
}

}  // namespace
}  // namespace armorpen::table
