#include "sweep.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace armorpen::table {
namespace {

constexpr std::uint64_t kNoBound = 1'000'000;

std::vector<double> expand(const std::string& text, std::uint64_t bound = kNoBound) {
  const SweepParse parse = parseSweep(text, bound);
  EXPECT_EQ(parse.error, "") << "sweep '" << text << "'";
  std::vector<double> values;
  for (std::uint64_t i = 0; i < parse.sweep.size(); ++i) values.push_back(parse.sweep.at(i));
  return values;
}

TEST(SweepTest, ExpandsValuesListsAndRanges) {
  const struct {
    const char* text;
    std::vector<double> values;
  } cases[] = {
      {"3", {3}},
      {"+2.5", {2.5}},
      {" 1e3 ", {1000}},
      {"0,30,45,60", {0, 30, 45, 60}},
      {"60,0,60", {60, 0, 60}},
      {"0:20:5", {0, 5, 10, 15, 20}},
      // The end is left out where the step does not land on it.
      {"0:20:6", {0, 6, 12, 18}},
      {"7:7:1", {7}},
      {"1:1.5:2", {1}},
      {"-1:1:1", {-1, 0, 1}},
      {"0:10:5, 12 ,20:30:10", {0, 5, 10, 12, 20, 30}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(expand(c.text), c.values) << "sweep '" << c.text << "'";
  }
}

// Each point is start + i * step, computed afresh, so no rounding error
// builds up along a range; and the end counts as reached when the step
// lands on it up to rounding.
TEST(SweepTest, DecimalStepsDoNotDrift) {
  const std::vector<double> tenths = expand("0:80:0.1");
  ASSERT_EQ(tenths.size(), 801u);
  for (std::size_t i = 0; i + 1 < tenths.size(); ++i) {
    EXPECT_EQ(tenths[i], static_cast<double>(i) * 0.1) << "point " << i;
    // The float the model gets is the one the decimal typed would give.
    EXPECT_EQ(static_cast<float>(tenths[i]), static_cast<float>(static_cast<double>(i) / 10.0))
        << "point " << i;
  }
  EXPECT_EQ(tenths.back(), 80.0);

  // 0.1 * 3 is 0.30000000000000004 in double; the last point is the end.
  EXPECT_EQ(expand("0:0.3:0.1"), (std::vector<double>{0, 0.1, 0.2, 0.3}));
  // (0.7 - 0.1) / 0.2 is 2.9999999999999996: still four points.
  EXPECT_EQ(expand("0.1:0.7:0.2").size(), 4u);
  EXPECT_EQ(expand("0.1:0.7:0.2").back(), 0.7);

  const std::vector<double> thousandths = expand("1:2:0.001");
  ASSERT_EQ(thousandths.size(), 1001u);
  EXPECT_EQ(thousandths[500], 1.0 + 500 * 0.001);
  EXPECT_EQ(thousandths.back(), 2.0);
}

TEST(SweepTest, EndWithinToleranceOfAStep) {
  // A point that misses the end by far less than a billionth of the step
  // is the end; one that misses it by more is a point short of it.
  EXPECT_EQ(expand("0:1.0000000000001:0.5").back(), 1.0000000000001);
  EXPECT_EQ(expand("0:1.001:0.5"), (std::vector<double>{0, 0.5, 1.0}));
  EXPECT_EQ(expand("0:0.999999:0.5"), (std::vector<double>{0, 0.5}));
}

TEST(SweepTest, RejectsMalformedSweeps) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "the value is empty"},
      {"  ", "the value is empty"},
      {"1,,2", "the list has an empty item"},
      {"1,", "the list has an empty item"},
      {"abc", "\"abc\" is not a number"},
      {"1x", "\"1x\" is not a number"},
      {"++1", "\"++1\" is not a number"},
      {"+-1", "\"+-1\" is not a number"},
      {"0x10", "\"0x10\" is not a number"},
      {"inf", "\"inf\" is not a number"},
      {"nan", "\"nan\" is not a number"},
      {"1e400", "\"1e400\" is out of range"},
      {"1:2", "malformed range \"1:2\" (a range is start:end:step)"},
      {"1:2:3:4", "malformed range \"1:2:3:4\" (a range is start:end:step)"},
      {"1::3", "range \"1::3\": a number is missing"},
      {"1:2:x", "range \"1:2:x\": \"x\" is not a number"},
      {"0:10:0", "range \"0:10:0\" has a step that is not greater than 0"},
      {"0:10:-1", "range \"0:10:-1\" has a step that is not greater than 0"},
      {"10:0:1", "range \"10:0:1\" is empty (its end is below its start)"},
  };
  for (const auto& c : cases) {
    const SweepParse parse = parseSweep(c.text, kNoBound);
    EXPECT_EQ(parse.error, c.error) << "sweep '" << c.text << "'";
  }
}

TEST(SweepTest, RefusesMoreValuesThanTheBoundBeforeExpanding) {
  EXPECT_EQ(expand("1:10:1", 10).size(), 10u);
  EXPECT_EQ(expand("1,2:10:1", 10).size(), 10u);
  EXPECT_NE(parseSweep("1:10:1", 9).error, "");
  EXPECT_NE(parseSweep("0,1:10:1", 10).error, "");
  EXPECT_NE(parseSweep("1,2,3", 2).error, "");
  // Far too many points to hold: refused at once.
  const SweepParse huge = parseSweep("0:1e300:1e-300", kNoBound);
  EXPECT_NE(huge.error.find("more than 1000000 values"), std::string::npos) << huge.error;
  EXPECT_EQ(huge.sweep.size(), 0u);
}

}  // namespace
}  // namespace armorpen::table
