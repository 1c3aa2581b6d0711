/*
 * Checks how a striking velocity is turned into a deflection, an exit angle and a remaining
 * velocity once the plate is pierced. The exit step depends on the mode and limits found earlier
 * in the run, so the tests drive whole runs and pick velocities on either side of a limit. Whether
 * there is an exit at all is decided on whole-number velocities, while the exit figures come from
 * the unrounded ones, and several tests sit in the gap between the two.
 */
#include "model/exit_results.h"

#include <gtest/gtest.h>

#include "model/ballistic_limit.h"
#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::plate;
using Mode = PenetrationMode;

// The seven exit fields all 0: no complete penetration.
std::vector<modeltest::Expect> noExit() {
  // Exact zeros, without tolerance. Each call returns its own list, so a caller can append further
  // fields to it.
  return {EXACT(deflectionExact, 0.0f), EXACT(deflectionRad, 0.0f),          EXACT(deflection, 0.0f),
          EXACT(exitAngleExact, 0.0f),  EXACT(exitAngle, 0.0f),              EXACT(remainingVelocityExact, 0.0f),
          EXACT(remainingVelocity, 0.0f)};
}

// The switch lies between 0.005 and 0.006 degrees. Below it the deflection is simply the obliquity
// and the exit angle is 0. At 0 degrees the remaining velocity is the root of the difference of
// squares: 1600 and 1583.058 give 232.2228.
TEST(ExitResultsTest, SmallObliquityBranch) {
  modeltest::checkRuns({
      {"0 degrees: the path is not turned", plate(3.0f, 0.0f, 1600.0f),
       {EXACT(nbl, 1583.0f), EXACT(deflectionExact, 0.0f), EXACT(deflection, 0.0f), EXACT(exitAngle, 0.0f),
        PRINTED(remainingVelocityExact, "232.2228"), EXACT(remainingVelocity, 232.0f)}},
      {"0.005 degrees: still not turned", plate(3.0f, 0.005f, 1600.0f),
       {EXACT(deflectionExact, 0.005f), EXACT(deflection, 0.0f), EXACT(exitAngleExact, 0.0f),
        EXACT(exitAngle, 0.0f), PRINTED(deflectionRad, "8.726646E-05")}},
      // The full computation runs; the deflection comes out above the
      // obliquity and the exit angle a little negative, both shown as 0.
      {"0.006 degrees: the full computation", plate(3.0f, 0.006f, 1600.0f),
       {NEAR(deflectionExact, 0.0095373f, 5e-8), NEAR(exitAngleExact, -0.0035f, 5e-5), EXACT(deflection, 0.0f),
        EXACT(exitAngle, 0.0f)}},
  });
}

// The exit angle is the obliquity less the unrounded deflection: 30 - 14.05054 = 15.94946, shown
// as 15.9. The rows at 754 and 755 ft/s straddle a change of mode: one more foot per second drops
// the deflection from 29.8 to 3.4 and lifts the remaining velocity from 272 to 574, since nose
// first works from the energy limit of about 490 and base first from the NBL of 686.
TEST(ExitResultsTest, CompletePenetrations) {
  modeltest::checkRuns({
      {"T/D 1 at 30 degrees", plate(3.0f, 30.0f, 1900.0f),
       {PRINTED(deflectionExact, "14.05054"), EXACT(deflection, 14.1f), PRINTED(exitAngleExact, "15.94946"),
        EXACT(exitAngle, 15.9f), PRINTED(remainingVelocityExact, "840.669"), EXACT(remainingVelocity, 841.0f)},
       Mode::noseFirstAtLowObliquity},
      {"T/D 1/3 at 60 degrees", plate(1.0f, 60.0f, 3000.0f),
       {PRINTED(energyNblExact, "1539.972"), EXACT(deflection, 3.5f), EXACT(exitAngle, 56.5f),
        PRINTED(remainingVelocityExact, "2569.708"), EXACT(remainingVelocity, 2570.0f)},
       Mode::alwaysNoseFirst},
      {"base first, stretched by 75/45", plate(0.15f, 75.0f, 720.0f),
       {PRINTED(deflectionExact, "36.74413"), EXACT(deflection, 36.7f), EXACT(exitAngle, 38.3f),
        NEAR(remainingVelocityExact, 175.493f, 5e-4), EXACT(remainingVelocity, 175.0f)},
       Mode::baseFirst},
      {"base first just below the nose-first limit", plate(0.15f, 75.0f, 754.0f),
       {EXACT(deflection, 29.8f), EXACT(exitAngle, 45.2f), EXACT(remainingVelocity, 272.0f)}, Mode::baseFirst},
      {"nose first at the nose-first limit", plate(0.15f, 75.0f, 755.0f),
       {NEAR(energyNblExact, 489.819f, 5e-4), EXACT(deflection, 3.4f), EXACT(exitAngle, 71.6f),
        EXACT(remainingVelocity, 574.0f)},
       Mode::noseFirstByVelocity},
      {"nose first by velocity", plate(0.15f, 75.0f, 900.0f),
       {EXACT(deflection, 2.3f), EXACT(exitAngle, 72.7f), NEAR(remainingVelocityExact, 754.421f, 5e-4),
        EXACT(remainingVelocity, 754.0f)},
       Mode::noseFirstByVelocity},
  });
}

TEST(ExitResultsTest, CompletePenetrationTest) {
  // vsRounded >= nbl, equality included; otherwise the fields stay 0.
  std::vector<modeltest::Expect> belowLimit = noExit();
  // Shows that the row fails by a single whole foot per second, which the zeros alone would not
  // tell.
  belowLimit.push_back(EXACT(vsRounded, 685.0f));
  modeltest::checkRuns({
      {"685.4 rounds to 685, below the NBL of 686", plate(0.15f, 75.0f, 685.4f), belowLimit, Mode::baseFirst},
      {"600, far below", plate(0.15f, 75.0f, 600.0f), noExit(), Mode::baseFirst},
  });
  // 685.6 lies under the exact limit of 685.8835 but counts as complete, because both are rounded
  // to 686 before they are compared.
  const RunRecord atLimit = modeltest::run(plate(0.15f, 75.0f, 685.6f));
  EXPECT_EQ(atLimit.vsRounded, 686.0f);
  EXPECT_TRUE(isCompletePenetration(atLimit));
  EXPECT_EQ(atLimit.deflection, 75.0f);
}

// In the base-first row 685.6 / 685.8835 is about 0.9996, just short of 1. With the clamp the
// deflection takes its largest value, 45 degrees, and the stretch by 75/45 makes that 75, which
// leaves an exit angle of exactly 0.
TEST(ExitResultsTest, VelocityBelowTheExactLimitIsClamped) {
  // A striking velocity that rounds up to the limit but lies below the exact
  // limit: r is raised to 1 and E lowered to VS, so nothing remains and the
  // deflection is the whole obliquity (up to 45 degrees, and in base first
  // stretched from 45).
  modeltest::checkRuns({
      {"base first at 75 degrees", plate(0.15f, 75.0f, 685.6f),
       {EXACT(vsRounded, 686.0f), EXACT(deflectionExact, 75.0f), EXACT(deflection, 75.0f), EXACT(exitAngle, 0.0f),
        EXACT(remainingVelocityExact, 0.0f), EXACT(remainingVelocity, 0.0f)},
       Mode::baseFirst},
      {"nose first at 30 degrees", plate(3.0f, 30.0f, 1690.6f),
       {EXACT(vsRounded, 1691.0f), EXACT(nbl, 1691.0f), EXACT(deflection, 30.0f), EXACT(exitAngle, 0.0f),
        EXACT(remainingVelocityExact, 0.0f)},
       Mode::noseFirstAtLowObliquity},
  });
}

TEST(ExitResultsTest, EarlierRunsExitValuesAreCleared) {
  const CoefficientTables& tables = coefficientTables();
  // A complete penetration first, so that the exit fields hold figures other than 0 for the next
  // run to clear.
  RunRecord out = modeltest::run(plate(0.15f, 75.0f, 900.0f));
  ASSERT_EQ(out.remainingVelocity, 754.0f);

  const RunInputs in = plate(0.15f, 75.0f, 600.0f).record();
  // Only the velocity changes, so the projectile terms of the first run still hold and are not
  // derived again. The exit fields must be set to 0 by the run itself, unlike the energy ratio,
  // which a run may leave as it was.
  derivePlateTerms(in, out);
  computeRunResults(in, out, tables);
  modeltest::expectFields(out, noExit());
}

}  // namespace
}  // namespace armorpen
