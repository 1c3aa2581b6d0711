#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>

#include "model/coefficient_tables.h"
#include "model/run_model.h"

namespace armorpen {
namespace {

// Whole records compared bit for bit, so a field the wrapper got wrong in any
// way (a different code path, a missed clamp) shows.
void expectSameResults(const RunResults& a, const RunResults& b) {
  EXPECT_EQ(std::memcmp(&a, &b, sizeof(RunResults)), 0);
  EXPECT_EQ(a.nbl, b.nbl);
  EXPECT_EQ(a.energyNbl, b.energyNbl);
  EXPECT_EQ(a.remainingVelocity, b.remainingVelocity);
  EXPECT_EQ(a.mode, b.mode);
}

RunInputs inputs(float thickness, float obliquity, float velocity) {
  RunInputs in;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  return in;
}

TEST(EvaluateTest, InitialValuesGiveTheProgramsFirstLimit) {
  EXPECT_EQ(evaluate(RunInputs{}).nbl, 1583.0f);
}

// evaluate is the model's own whole-run evaluation behind the input check.
TEST(EvaluateTest, MatchesTheModelRunOnCheckedInputs) {
  const RunInputs cases[] = {
      RunInputs{},
      inputs(0.15f, 75.0f, 720.0f),  // base first
      inputs(0.15f, 75.0f, 900.0f),  // nose first by velocity
      inputs(1.0f, 60.0f, 2000.0f),
      inputs(18.0f, 80.0f, 3500.0f),  // both clamps
  };
  for (const RunInputs& in : cases) {
    SCOPED_TRACE("thickness " + std::to_string(in.thickness) + " obliquity " +
                 std::to_string(in.obliquity));
    expectSameResults(evaluate(in), evaluateRun(checkInputs(in).inputs, coefficientTables()));
  }
}

TEST(EvaluateTest, ClampsAsATypedEntry) {
  RunInputs clamped = inputs(17.99997f, 79.9999f, 1500.0f);
  expectSameResults(evaluate(inputs(18.0f, 80.0f, 1500.0f)), evaluate(clamped));
}

TEST(EvaluateTest, RejectedInputThrowsWithFieldAndReason) {
  RunInputs in;
  in.strikingVelocity = 0.0f;
  try {
    evaluate(in);
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "armorpen::evaluate: strikingVelocity must be greater than 0 and at most 3500 "
                 "feet/second");
  }
}

TEST(VersionTest, MatchesTheHeaderMacros) {
  const std::string expected = std::to_string(ARMORPEN_VERSION_MAJOR) + "." +
                               std::to_string(ARMORPEN_VERSION_MINOR) + "." +
                               std::to_string(ARMORPEN_VERSION_PATCH);
  EXPECT_EQ(version(), expected);
}

}  // namespace
}  // namespace armorpen
