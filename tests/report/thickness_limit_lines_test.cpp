/*
 * Checks the two lines that state the thickest and thinnest plate allowed for a projectile
 * diameter. Each parameter is a diameter with a unit system and the full list of lines expected,
 * so the order, wording and number of lines are all compared at once. A diameter that is zero,
 * negative or not finite gives an empty list.
 */
#include "report/thickness_limit_lines.h"

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace armorpen {
namespace {

struct LimitCase {
  const char* name;
  float diameter;
  UnitSystem units;
  std::vector<std::string> lines;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.name; }

class ThicknessLimitLinesTest : public ::testing::TestWithParam<LimitCase> {};

TEST_P(ThicknessLimitLinesTest, StatesTheLimitsOfTheDiameter) {
  EXPECT_EQ(thicknessLimitLines(GetParam().diameter, GetParam().units), GetParam().lines);
}

// The limits are 6 and .001 times the diameter, in the units shown: 3 inches give 18 and 0.003,
// and in metric 3 x 25.4 x 6 = 457.2. The lambda at the end turns the case names into test names,
// so they must be unique and hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Diameters, ThicknessLimitLinesTest,
    ::testing::Values(
        LimitCase{"inches", 3.0f, UnitSystem::imperial,
                  {"MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 18 INCHES",
                   "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 0.003 INCH"}},
        // Seven digits of the exact product, not of a float rounded twice.
        LimitCase{"millimetres", 3.0f, UnitSystem::metric,
                  {"MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 457.2 MM",
                   "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 0.0762 MM"}},
        // A 152.4 mm shot is a float a hair below 6 inches; its limits are
        // the products with 152.4 mm.
        LimitCase{"millimetres_of_a_metric_shot",
                  toModelUnits(152.4f, Quantity::length, UnitSystem::metric), UnitSystem::metric,
                  {"MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS = 914.4 MM",
                   "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER = 0.1524 MM"}},
        LimitCase{"zero", 0.0f, UnitSystem::imperial, {}},
        LimitCase{"negative", -1.0f, UnitSystem::metric, {}},
        LimitCase{"not_a_number", std::numeric_limits<float>::quiet_NaN(), UnitSystem::imperial, {}},
        LimitCase{"infinite", std::numeric_limits<float>::infinity(), UnitSystem::metric, {}}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace armorpen
