/*
 * Checks what the energy step leaves in a run's record: the energy limit, its ratio to the NBL and
 * the two energy densities. Whole runs go through the model first, then the share of the NBL is
 * followed as the obliquity grows, and last several runs are made on one record to see what
 * survives between them. The energy limit equals the NBL up to 45 degrees and in base first, and
 * falls below it as the nose-first modes get steeper.
 */
#include "model/energy.h"

#include <gtest/gtest.h>

#include "model/ballistic_limit.h"
#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::plate;
using Mode = PenetrationMode;

// The normal density is the density times the squared cosine of the obliquity: at 60 degrees
// 175150 * 0.25 gives 43788. The ratio divides the whole-number limits and keeps four decimals:
// 490 / 686 gives 0.7143, where the unrounded limits would give 0.7141.
TEST(EnergyTest, DensitiesAndEnergyLimit) {
  modeltest::checkRuns({
      {"T/D 1 at 0 degrees", plate(3.0f, 0.0f),
       {PRINTED(nblExact, "1583.058"), EXACT(energyDensityExact, 27538.117f), EXACT(energyDensity, 27538.0f),
        EXACT(normalEnergyDensity, 27538.0f), EXACT(energyNbl, 1583.0f), EXACT(nbl, 1583.0f)},
       Mode::noseFirstAtLowObliquity},
      {"T/D 1 at 60 degrees", plate(3.0f, 60.0f),
       {PRINTED(nblExact, "3992.409"), PRINTED(energyNblExact, "3739.17"), EXACT(energyNbl, 3739.0f),
        EXACT(energyRatio, 0.9366f), EXACT(energyDensity, 175150.0f), EXACT(normalEnergyDensity, 43788.0f)},
       Mode::alwaysNoseFirst},
      {"T/D 0.05 at 75 degrees, nose-first by velocity", plate(0.15f, 75.0f, 900.0f),
       {PRINTED(nblExact, "685.8835"), NEAR(energyNblExact, 489.819f, 5e-4), EXACT(energyNbl, 490.0f),
        EXACT(energyRatio, 0.7143f), EXACT(energyDensity, 103388.0f), EXACT(normalEnergyDensity, 6926.0f)},
       Mode::noseFirstByVelocity},
      {"same plate base first: the energy limit is the NBL", plate(0.15f, 75.0f, 720.0f),
       {PRINTED(energyNblExact, "685.8835"), EXACT(energyNbl, 686.0f), EXACT(energyRatio, 0.0f)},
       Mode::baseFirst},
      {"exactly 45 degrees", plate(3.0f, 45.0f), {EXACT(energyNbl, 1981.0f), EXACT(nbl, 1981.0f)},
       Mode::noseFirstAtLowObliquity},
      // The energy factor rounds to 1 in float just above 45 degrees.
      {"45.0001 degrees", plate(3.0f, 45.0001f),
       {EXACT(energyNbl, 1981.0f), EXACT(nbl, 1981.0f), EXACT(energyRatio, 1.0f)},
       Mode::alwaysNoseFirst},
      {"80 entered (79.9999)", plate(3.0f, 79.9999f),
       {PRINTED(nblExact, "9662.48"), EXACT(energyNbl, 5698.0f), EXACT(energyRatio, 0.5897f)},
       Mode::alwaysNoseFirst},
  });
}

TEST(EnergyTest, EnergyFactorFallsWithObliquity) {
  // energyNblExact / nblExact is the factor y: 1 at 45 degrees, then falling.
  struct Case {
    float obliquity;
    float factor;
  };
  for (const Case c : {Case{50.0f, 0.9935f}, Case{60.0f, 0.9366f}, Case{70.0f, 0.8097f}, Case{79.9999f, 0.5897f}}) {
    SCOPED_TRACE(c.obliquity);
    // T/D 1 keeps each of these obliquities nose-first; in base first the quotient would be 1.
    const RunRecord out = modeltest::run(plate(3.0f, c.obliquity));
    EXPECT_NEAR(out.energyNblExact / out.nblExact, c.factor, 0.5e-4);
  }
}

// The ratio is written only in the two modes with an energy limit of their
// own; elsewhere it keeps what an earlier run left.
TEST(EnergyTest, RatioKeptOutsideTheNoseFirstModes) {
  const CoefficientTables& tables = coefficientTables();
  RunRecord out = modeltest::run(plate(3.0f, 60.0f));
  ASSERT_EQ(out.energyRatio, 0.9366f);

  // The same record is passed on, because modeltest::run would return another one and hide what is
  // kept.
  RunInputs in = plate(3.0f, 30.0f).record();
  deriveProjectileTerms(in, out);
  derivePlateTerms(in, out);
  computeRunResults(in, out, tables);
  EXPECT_EQ(static_cast<int>(out.mode), static_cast<int>(Mode::noseFirstAtLowObliquity));
  EXPECT_EQ(out.energyRatio, 0.9366f);

  in = plate(0.15f, 75.0f, 720.0f).record();
  deriveProjectileTerms(in, out);
  derivePlateTerms(in, out);
  computeRunResults(in, out, tables);
  EXPECT_EQ(static_cast<int>(out.mode), static_cast<int>(Mode::baseFirst));
  EXPECT_EQ(out.energyRatio, 0.9366f);
  // The limit itself is rewritten even here, so the 0.9366 beside it still belongs to the first
  // run; the mode tells whether the ratio applies.
  EXPECT_EQ(out.energyNblExact, out.nblExact);
}

}  // namespace
}  // namespace armorpen
