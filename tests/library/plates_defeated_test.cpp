// The thickest plate defeated at each velocity is, with a step of one
// thousandth, the thickness solution at that velocity.

#include <gtest/gtest.h>

#include <armorpen/armorpen.h>

#include <vector>

namespace armorpen {
namespace {

// Both ways of getting the thickness must agree exactly: the whole curve from one call, and a
// RowEvaluator solving one velocity at a time.
TEST(PlatesDefeatedTest, WholeThousandthsAreTheThicknessSolutionAtEachVelocity) {
  struct Case {
    const char* name;
    float diameter, obliquity;
    UnitSystem units;
  };
  const Case cases[] = {
      {"normal impact", 0.5f, 0, UnitSystem::imperial},
      {"base-first region", 0.5f, 70, UnitSystem::imperial},
      {"metric", 0.5f, 30, UnitSystem::metric},
  };
  // Too slow for any plate, refused (0 and above the limit), and fast.
  const std::vector<float> velocities{1, 0, 400, 1200, 2500, 3500, 3600};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunInputs in;
    in.diameter = c.diameter;
    in.weight = 0.3f;
    in.obliquity = c.obliquity;
    const std::vector<DefeatedPlate> curve = thickestPlatesDefeated(in, velocities, 1, c.units);
    std::vector<float> accepted;
    for (float vs : velocities) {
      in.strikingVelocity = vs;
      // Refused velocities are expected to have no point at all, rather than an empty one: 0 and
      // 3600 drop out and five of the seven remain.
      if (checkInputs(in).accepted()) accepted.push_back(vs);
    }
    ASSERT_EQ(curve.size(), accepted.size());
    bool someDefeated = false;
    for (std::size_t i = 0; i < curve.size(); ++i) {
      SCOPED_TRACE(accepted[i]);
      EXPECT_EQ(curve[i].velocity, accepted[i]);
      in.strikingVelocity = accepted[i];
      RunInputs given;
      for (const InputDescriptor& input : kInputs) {
        // The evaluator takes each input twice, in the caller's units and in the model's, so the
        // metric case needs this conversion back.
        given.*input.member = fromModelUnits(in.*input.member, input.unit.quantity, c.units);
      }
      Row row;
      RowEvaluator().run(given, in, c.units, SolvedInput::thickness, row);
      // Both sides may hold no value, so a velocity too slow for any plate must be empty in both.
      EXPECT_EQ(curve[i].thickness, row.solvedValue);
      someDefeated = someDefeated || curve[i].thickness.has_value();
    }
    // Without this the test could pass with every thickness empty.
    EXPECT_TRUE(someDefeated);
  }
}

TEST(PlatesDefeatedTest, NoCandidatesGiveNoPoints) {
  RunInputs in;
  // Six calibres of 0.0001 are 0.0006 inches, less than one step of a thousandth.
  in.diameter = 0.0001f;
  EXPECT_TRUE(thickestPlatesDefeated(in, {1500}, 1, UnitSystem::imperial).empty());
  in.diameter = 3;
  EXPECT_TRUE(thickestPlatesDefeated(in, {1500}, 0.5, UnitSystem::imperial).empty());
  EXPECT_EQ(thickestPlatesDefeated(in, {1500}, 100, UnitSystem::imperial).size(), 1u);
}

}  // namespace
}  // namespace armorpen
