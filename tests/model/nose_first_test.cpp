/*
 * Checks the second limit that thin, steeply struck plates have, the velocity from which the
 * projectile goes through nose first, and the mode chosen from it. Whole runs cover the region
 * where this limit differs from the NBL and the edges of that region. The later tests fill a
 * record by hand and call one step alone, which works because each step reads only fields that
 * earlier steps would have left there. The order in a run is the limits first, then the mode and
 * the ratios, which use the rounded limits.
 */
#include "model/nose_first.h"

#include <gtest/gtest.h>

#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::plate;
using Mode = PenetrationMode;

// The limits do not depend on the striking velocity, so every row expects the same ones and adds
// its own ratio and mode. Ratios use the rounded figures: 755 / 686 gives 1.1006, where 755.401 /
// 685.8835 would give 1.1014. The velocity is rounded too, so 754.4 counts as 754 and stays base
// first.
TEST(NoseFirstTest, InsideTheBaseFirstRegion) {
  // T/D 0.05 at 75 degrees: the nose-first limit lies 69 ft/s above the NBL.
  const std::vector<modeltest::Expect> limits{
      EXACT(ratioStep, 1.0f),          EXACT(ratioStepFraction, 0.0f),    EXACT(obliquityCoefficient, 1.255f),
      PRINTED(nblExact, "685.8835"),   EXACT(nbl, 686.0f),                PRINTED(nblNoseFirstExact, "755.401"),
      EXACT(nblNoseFirst, 755.0f),     EXACT(noseFirstRatio, 1.1006f),
  };
  const auto with = [&](std::initializer_list<modeltest::Expect> more) {
    // A copy, so that one row's additions do not reach the next.
    std::vector<modeltest::Expect> all = limits;
    all.insert(all.end(), more);
    return all;
  };
  modeltest::checkRuns({
      {"below the NBL", plate(0.15f, 75.0f, 600.0f), with({EXACT(velocityRatio, 0.8746f)}), Mode::baseFirst},
      {"between the limits", plate(0.15f, 75.0f, 720.0f), with({EXACT(velocityRatio, 1.0496f)}), Mode::baseFirst},
      {"at the nose-first limit", plate(0.15f, 75.0f, 755.0f), with({EXACT(velocityRatio, 1.1006f)}),
       Mode::noseFirstByVelocity},
      {"just below the nose-first limit", plate(0.15f, 75.0f, 754.4f), with({}), Mode::baseFirst},
  });
}

// The cases place the region at a T/D below 0.25, with an obliquity above 65 degrees, or above
// 67.5 when the T/D is 0.1 or less. The mode compares the rounded limits, so a run inside the
// region can still be always nose-first: 752.354 and 752.316 both become 752.
TEST(NoseFirstTest, RegionBoundaries) {
  modeltest::checkRuns({
      // 0.1 is in the thin case, which needs more than 67.5 degrees.
      {"T/D 0.1 at 66: outside", plate(0.3f, 66.0f),
       {EXACT(thicknessRatio, 0.1f), EXACT(nblNoseFirst, 733.0f), EXACT(nbl, 733.0f), EXACT(noseFirstRatio, 1.0f)},
       Mode::alwaysNoseFirst},
      // Inside, but both limits round to the same whole number.
      {"T/D 0.1033 at 66: inside, same rounded limit", plate(0.31f, 66.0f),
       {NEAR(nblNoseFirstExact, 752.354f, 5e-4), NEAR(nblExact, 752.316f, 5e-4), EXACT(nblNoseFirst, 752.0f),
        EXACT(nbl, 752.0f)},
       Mode::alwaysNoseFirst},
      {"T/D 1 at 60", plate(3.0f, 60.0f), {EXACT(noseFirstRatio, 1.0f)}, Mode::alwaysNoseFirst},
      {"exactly 45 degrees, slow", plate(0.15f, 45.0f, 100.0f), {}, Mode::noseFirstAtLowObliquity},
      {"exactly 45 degrees, fast", plate(0.15f, 45.0f, 3500.0f), {}, Mode::noseFirstAtLowObliquity},
      {"just above 45 degrees", plate(3.0f, 45.0001f), {}, Mode::alwaysNoseFirst},
  });

  // Outside the region the nose-first limit is the NBL itself.
  struct Outside {
    float thickness;
    float obliquity;
  };
  // Thickness over the 3-inch diameter is the T/D: 0.6 is 0.2, 0.15 is 0.05 and 0.75 is 0.25. Each
  // pair sits on an edge, which belongs to the outside.
  for (const Outside c : {Outside{0.6f, 65.0f}, Outside{0.15f, 67.5f}, Outside{0.3f, 67.5f}, Outside{0.75f, 70.0f},
                          Outside{0.75f, 79.9999f}, Outside{0.0030001f, 67.5f}}) {
    SCOPED_TRACE(::testing::Message() << "thickness " << c.thickness << ", obliquity " << c.obliquity);
    const RunRecord out = modeltest::run(plate(c.thickness, c.obliquity));
    EXPECT_EQ(out.nblNoseFirstExact, out.nblExact);
    EXPECT_EQ(out.nblNoseFirst, out.nbl);
    EXPECT_EQ(static_cast<int>(out.mode), static_cast<int>(Mode::alwaysNoseFirst));
  }
  // Just inside each edge the two limits differ; a T/D of exactly 0.1 is
  // inside above 67.5 degrees.
  for (const Outside c : {Outside{0.6f, 65.1f}, Outside{0.15f, 67.6f}, Outside{0.0030001f, 67.6f},
                          Outside{0.7499f, 79.9999f}, Outside{0.3f, 67.6f}, Outside{0.3f, 75.0f}}) {
    SCOPED_TRACE(::testing::Message() << "thickness " << c.thickness << ", obliquity " << c.obliquity);
    const RunRecord out = modeltest::run(plate(c.thickness, c.obliquity));
    // Only the unrounded limits are compared, as close to an edge both may round to the same whole
    // number.
    EXPECT_NE(out.nblNoseFirstExact, out.nblExact);
  }
}

// The nose-first limit goes to the floor in double, not rounded to float
// first. 2^23 + 1.5 rounds to 2^23 + 2 in float (ties to even), so only the
// double sum gives 2^23 + 1.
TEST(NoseFirstTest, LimitFlooredWithoutFloatRounding) {
  RunInputs in;
  in.obliquity = 75.0f;
  RunRecord out;
  // These fields stand in for the steps before this one. T/D 0.05 at 75 degrees is inside the
  // region, so the limit is really computed and not just taken over from the NBL.
  out.thicknessRatio = 0.05f;
  out.ratioStep = 1.0f;
  out.ratioStepFraction = 0.0f;
  out.obliquityCoefficient = 1.414f;  // equal to the blend: the limit passes unchanged
  out.nblExact = 8388609.0f;
  // One above the expected result, so a nose-first limit copied from the rounded NBL would fail as
  // well.
  out.nbl = 8388610.0f;
  computeNoseFirstLimit(in, out, coefficientTables());
  EXPECT_EQ(out.nblNoseFirstExact, 8388609.0f);
  EXPECT_EQ(out.nblNoseFirst, 8388609.0f);
}

// The tests run in a fixed order: obliquity up to 45 degrees, equal limits, velocity at or above
// the nose-first limit, and base first for the rest. The first two rows hold velocities under the
// nose-first limit, 600 under 755 and 100 under 686, so checking the velocity earlier would turn
// them into base first.
TEST(NoseFirstTest, ClassificationOrder) {
  struct Case {
    const char* label;
    float obliquity, nbl, nblNoseFirst, vsRounded;
    Mode mode;
  };
  const Case cases[] = {
      {"45 degrees decides before the limits", 45.0f, 686.0f, 755.0f, 600.0f, Mode::noseFirstAtLowObliquity},
      {"equal limits, any velocity", 45.5f, 686.0f, 686.0f, 100.0f, Mode::alwaysNoseFirst},
      {"velocity equal to the nose-first limit", 75.0f, 686.0f, 755.0f, 755.0f, Mode::noseFirstByVelocity},
      {"velocity above the nose-first limit", 75.0f, 686.0f, 755.0f, 3000.0f, Mode::noseFirstByVelocity},
      {"velocity one below the nose-first limit", 75.0f, 686.0f, 755.0f, 754.0f, Mode::baseFirst},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RunInputs in;
    in.obliquity = c.obliquity;
    RunRecord out;
    out.nbl = c.nbl;
    out.nblNoseFirst = c.nblNoseFirst;
    out.vsRounded = c.vsRounded;
    classifyPenetration(in, out);
    EXPECT_EQ(static_cast<int>(out.mode), static_cast<int>(c.mode));
  }
}

// Both ratios have the rounded NBL as divisor and keep four decimals: 600 / 686 = 0.87464 gives
// 0.8746, and 2 / 3 gives 0.6667.
TEST(NoseFirstTest, RatiosRoundThroughFloat) {
  struct Case {
    float nbl, nblNoseFirst, vsRounded;
    float noseFirstRatio, velocityRatio;
  };
  const Case cases[] = {
      {686.0f, 755.0f, 600.0f, 1.1006f, 0.8746f},
      {1583.0f, 1583.0f, 1500.0f, 1.0f, 0.9476f},
      {3.0f, 3.0f, 2.0f, 1.0f, 0.6667f},
      // 10000 * 626/611 + 0.5 is 10245.99996 in double but 10246 as a float.
      {611.0f, 611.0f, 626.0f, 1.0f, 1.0246f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.vsRounded << "/" << c.nbl);
    RunRecord out;
    out.nbl = c.nbl;
    out.nblNoseFirst = c.nblNoseFirst;
    out.vsRounded = c.vsRounded;
    // Neither call needs the other's result, but both need the NBL set beforehand.
    computeNoseFirstRatio(out);
    computeVelocityRatio(out);
    EXPECT_EQ(out.noseFirstRatio, c.noseFirstRatio);
    EXPECT_EQ(out.velocityRatio, c.velocityRatio);
  }
}

}  // namespace
}  // namespace armorpen
