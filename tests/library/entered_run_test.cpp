#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace armorpen {
namespace {

RunInputs stored(float diameter, float thickness, float obliquity) {
  RunInputs in;
  in.diameter = diameter;
  in.weight = 0.03f;
  in.thickness = thickness;
  in.qualityFactor = 1.2f;
  in.obliquity = obliquity;
  return in;
}

// Values as the dialogue's entry may hold them, and the figures they give:
// evaluateEntered moves nothing, so a plate of exactly 6 calibres (which an
// empty entry keeps) is computed as such, while evaluate and the table
// program clamp it like a typed one.
struct EnteredCase {
  const char* name;
  RunInputs in;
  float enteredNbl;  // evaluateEntered
  float checkedNbl;  // evaluate, with the check's clamps
};

void PrintTo(const EnteredCase& c, std::ostream* out) { *out << c.name; }

class EvaluateEnteredTest : public ::testing::TestWithParam<EnteredCase> {};

TEST_P(EvaluateEnteredTest, ComputesTheValuesAsTheyStand) {
  const EnteredCase& c = GetParam();
  EXPECT_EQ(evaluateEntered(c.in).nbl, c.enteredNbl);
  EXPECT_EQ(evaluate(c.in).nbl, c.checkedNbl);
}

INSTANTIATE_TEST_SUITE_P(
    StoredValues, EvaluateEnteredTest,
    ::testing::Values(EnteredCase{"KeptPlateOfSixCalibres", stored(0.5f, 3.0f, 60.0f), 21789, 21788},
                      EnteredCase{"ClampedPlate", stored(0.5f, 2.999995f, 60.0f), 21788, 21788},
                      EnteredCase{"ClampedObliquity", stored(0.5f, 1.0f, 79.9999f), 26621, 26621}),
    [](const ::testing::TestParamInfo<EnteredCase>& info) { return std::string(info.param.name); });

// Values the entry never stores: within the typed limits but inside a clamp
// (the entry would have moved them), or outside the limits.
struct RefusedCase {
  const char* name;
  RunInputs in;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* out) { *out << c.name; }

class EvaluateEnteredRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(EvaluateEnteredRefusalTest, NamesTheInput) {
  const RefusedCase& c = GetParam();
  try {
    evaluateEntered(c.in);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), c.message);
  }
}

INSTANTIATE_TEST_SUITE_P(
    NotStored, EvaluateEnteredRefusalTest,
    ::testing::Values(
        RefusedCase{"PlateJustBeyondSixCalibres", stored(0.49999997f, 3.0f, 0.0f),
                    "armorpen::evaluateEntered: thickness is a value the entry would move to "
                    "5.99999 calibres"},
        RefusedCase{"ObliquityOfEighty", stored(3.0f, 3.0f, 80.0f),
                    "armorpen::evaluateEntered: obliquity is a value the entry would move to "
                    "79.9999"},
        RefusedCase{"ObliquityBeyondEighty", stored(3.0f, 3.0f, 81.0f),
                    "armorpen::evaluateEntered: obliquity must be between 0 and 80 degrees"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace armorpen
