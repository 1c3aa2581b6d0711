#include <armorpen/armorpen.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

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
  const char* name;
  RunInputs in;
  float nbl, nblNoseFirst, noseFirstRatio, velocityRatio, energyDensity, energyNbl, energyRatio;
  float exitAngle, deflection, remainingVelocity, obliquityRounded;
  PenetrationMode mode;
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
  const RunResults clamped = evaluate(inputs(17.99997f, 79.9999f, 1500.0f));
  EXPECT_EQ(typed.nbl, clamped.nbl);
  EXPECT_EQ(typed.energyDensity, clamped.energyDensity);
  EXPECT_EQ(typed.energyNbl, clamped.energyNbl);
  EXPECT_EQ(typed.velocityRatio, clamped.velocityRatio);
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
