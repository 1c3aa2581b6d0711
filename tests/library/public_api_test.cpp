/*
 * Exercises the library as a caller sees it: evaluate, the reusable RunEvaluator, the names of the
 * modes and the version. Known figures pin down evaluate first, and evaluate then serves as the
 * reference for RunEvaluator, so a fault in the model shows up in the first test and a fault in
 * the reuse of figures in the other. Rejected input is covered on both routes: evaluate throws,
 * while run returns false and leaves the results untouched.
 */
#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace armorpen {
namespace {

RunInputs inputs(float thickness, float obliquity, float velocity) {
  RunInputs in;
  in.thickness = thickness;
  in.obliquity = obliquity;
  in.strikingVelocity = velocity;
  return in;
}

// The figures the program's results screen shows for the same entries
// (3-inch, 15-pound shot, quality 1, 25 percent elongation), read off piped
// sessions of the dialogue.
struct ShownRun {
  // The rows below fill these fields by position, so a field added or moved here must be moved in
  // every row too.
  const char* name;
  RunInputs in;
  // The ratios are expected already rounded to four decimals: 720 / 686 is 1.04956 and stands as
  // 1.0496, and 755 / 686 gives 1.1006.
  float nbl, nblNoseFirst, noseFirstRatio, velocityRatio, energyDensity, energyNbl, energyRatio;
  // In the rows that get through, exit angle and deflection add up to the obliquity: 38.3 + 36.7 =
  // 75 and 72.7 + 2.3 = 75.
  float exitAngle, deflection, remainingVelocity, obliquityRounded;
  PenetrationMode mode;
  // True in the rows with a velocity ratio above 1. In the others the exit angle, deflection and
  // remaining velocity are expected to be 0.
  bool complete;
};

const ShownRun kShownRuns[] = {
    {"initial values", RunInputs{}, 1583, 1583, 1, 0.9476f, 27538, 1583, 0, 0, 0, 0, 0,
     PenetrationMode::noseFirstAtLowObliquity, false},
    {"base first", inputs(0.15f, 75, 720), 686, 755, 1.1006f, 1.0496f, 103388, 686, 0, 38.3f,
     36.7f, 175, 75, PenetrationMode::baseFirst, true},
    {"nose first by velocity", inputs(0.15f, 75, 900), 686, 755, 1.1006f, 1.312f, 103388, 490,
     0.7143f, 72.7f, 2.3f, 754, 75, PenetrationMode::noseFirstByVelocity, true},
    // 18 inches and 80 degrees are clamped to 5.99999 calibres and 79.9999.
    {"both clamps", inputs(18, 80, 3500), 29959, 29959, 1, 0.1168f, 1643767, 17667, 0.5897f, 0, 0,
     0, 80, PenetrationMode::alwaysNoseFirst, false},
};

TEST(EvaluateTest, GivesTheFiguresOfTheResultsScreen) {
  for (const ShownRun& run : kShownRuns) {
    SCOPED_TRACE(run.name);
    const RunResults out = evaluate(run.in);
    EXPECT_EQ(out.nbl, run.nbl);
    // Compares with the input itself, so a row added to the table needs a velocity that rounding
    // leaves alone.
    EXPECT_EQ(out.vsRounded, run.in.strikingVelocity);
    EXPECT_EQ(out.nblNoseFirst, run.nblNoseFirst);
    EXPECT_EQ(out.noseFirstRatio, run.noseFirstRatio);
    EXPECT_EQ(out.velocityRatio, run.velocityRatio);
    EXPECT_EQ(out.energyDensity, run.energyDensity);
    EXPECT_EQ(out.energyNbl, run.energyNbl);
    EXPECT_EQ(out.energyRatio, run.energyRatio);
    EXPECT_EQ(out.exitAngle, run.exitAngle);
    EXPECT_EQ(out.deflection, run.deflection);
    EXPECT_EQ(out.remainingVelocity, run.remainingVelocity);
    EXPECT_EQ(out.obliquityRounded, run.obliquityRounded);
    EXPECT_EQ(out.mode, run.mode);
    EXPECT_EQ(out.complete, run.complete);
  }
}

TEST(EvaluateTest, ClampsAsATypedEntry) {
  const RunResults typed = evaluate(inputs(18.0f, 80.0f, 1500.0f));
  // 5.99999 calibres of the initial 3-inch diameter are 17.99997 inches, so both calls should
  // reach the model with the same floats.
  const RunResults clamped = evaluate(inputs(17.99997f, 79.9999f, 1500.0f));
  EXPECT_EQ(typed.nbl, clamped.nbl);
  EXPECT_EQ(typed.energyDensity, clamped.energyDensity);
  EXPECT_EQ(typed.energyNbl, clamped.energyNbl);
  EXPECT_EQ(typed.velocityRatio, clamped.velocityRatio);
}

// Every figure of two runs, for comparing a RunEvaluator with evaluate.
void expectSameFigures(const RunResults& a, const RunResults& b) {
  EXPECT_EQ(a.nbl, b.nbl);
  EXPECT_EQ(a.vsRounded, b.vsRounded);
  EXPECT_EQ(a.nblNoseFirst, b.nblNoseFirst);
  EXPECT_EQ(a.noseFirstRatio, b.noseFirstRatio);
  EXPECT_EQ(a.velocityRatio, b.velocityRatio);
  EXPECT_EQ(a.energyDensity, b.energyDensity);
  // The table of shown runs has no column for this figure, so it is compared only here.
  EXPECT_EQ(a.normalEnergyDensity, b.normalEnergyDensity);
  EXPECT_EQ(a.energyNbl, b.energyNbl);
  EXPECT_EQ(a.energyRatio, b.energyRatio);
  EXPECT_EQ(a.exitAngle, b.exitAngle);
  EXPECT_EQ(a.deflection, b.deflection);
  EXPECT_EQ(a.remainingVelocity, b.remainingVelocity);
  EXPECT_EQ(a.obliquityRounded, b.obliquityRounded);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.complete, b.complete);
}

// The evaluator reuses the figures that do not depend on the velocity: a
// sweep with the velocity turning fastest, and the same runs in an order
// where every input changes between runs, must both give evaluate's
// figures, with rejected runs (a bad velocity, a plate too thick for the
// diameter) in between that neither give results nor disturb what is kept.
TEST(RunEvaluatorTest, GivesTheFiguresOfEvaluateInAnyOrder) {
  // Holds 2 * 2 * 4 * 2 * 4 * 2 * 5 = 1280 runs. A thickness of 100 is refused for both diameters
  // (10 calibres even at 10 inches), while 18 is clamped at 3 inches and left alone at 10.
  std::vector<RunInputs> sweep;
  for (float diameter : {3.0f, 10.0f})
    for (float weight : {15.0f, 600.0f})
      for (float thickness : {0.15f, 3.0f, 18.0f, 100.0f})
        for (float quality : {1.0f, 1.2f})
          for (float obliquity : {0.0f, 45.1f, 75.0f, 80.0f})
            for (float elongation : {25.0f, 12.0f})
              for (float velocity : {0.0f, 720.0f, 900.0f, 2000.0f, 3500.0f}) {
                RunInputs in{diameter, weight, thickness, quality, obliquity, velocity, elongation};
                sweep.push_back(in);
              }
  std::vector<RunInputs> mixed;
  // 389 shares no factor with 1280, so the stride visits each run exactly once. Changing the
  // sweep's size means checking this again.
  for (std::size_t i = 0; i < sweep.size(); ++i) mixed.push_back(sweep[i * 389 % sweep.size()]);

  for (const std::vector<RunInputs>* runs : {&sweep, &mixed}) {
    // One evaluator serves a whole ordering; creating it inside the inner loop would leave no kept
    // figures to test.
    RunEvaluator evaluator;
    int accepted = 0;
    for (const RunInputs& in : *runs) {
      SCOPED_TRACE(::testing::Message() << in.diameter << " " << in.weight << " " << in.thickness
                                        << " " << in.qualityFactor << " " << in.obliquity << " "
                                        << in.strikingVelocity << " " << in.percentElongation);
      RunResults results;
      // A marker to show whether run wrote to the results when it refused the inputs.
      results.nbl = -1;
      const bool ran = evaluator.run(in, results);
      const InputCheck check = checkInputs(in);
      ASSERT_EQ(ran, check.accepted());
      ASSERT_EQ(evaluator.check().problems.size(), check.problems.size());
      if (!ran) {
        EXPECT_EQ(results.nbl, -1);  // left alone
        continue;
      }
      ++accepted;
      expectSameFigures(results, evaluate(in));
    }
    // Guards against a pass in which every run was refused and no figures were compared.
    EXPECT_GT(accepted, 0);
  }
}

TEST(ModeNameTest, NamesEveryMode) {
  EXPECT_STREQ(modeName(PenetrationMode::noseFirstAtLowObliquity), "noseFirstAtLowObliquity");
  EXPECT_STREQ(modeName(PenetrationMode::alwaysNoseFirst), "alwaysNoseFirst");
  EXPECT_STREQ(modeName(PenetrationMode::noseFirstByVelocity), "noseFirstByVelocity");
  EXPECT_STREQ(modeName(PenetrationMode::baseFirst), "baseFirst");
}

TEST(EvaluateTest, RejectedInputThrowsWithFieldAndReason) {
  RunInputs in;
  in.strikingVelocity = 0.0f;
  try {
    evaluate(in);
    // Reached only if evaluate returns; FAIL records the failure and leaves the test without
    // throwing, so the handler below does not see it.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(),
                 "armorpen::evaluate: strikingVelocity must be greater than 0 and at most 3500 "
                 "feet/second");
  }
}

TEST(VersionTest, MatchesTheHeaderMacros) {
  // Built from the macros the test was compiled with, so a header and a linked library of
  // different versions are told apart.
  const std::string expected = std::to_string(ARMORPEN_VERSION_MAJOR) + "." +
                               std::to_string(ARMORPEN_VERSION_MINOR) + "." +
                               std::to_string(ARMORPEN_VERSION_PATCH);
  EXPECT_EQ(version(), expected);
}

}  // namespace
}  // namespace armorpen
