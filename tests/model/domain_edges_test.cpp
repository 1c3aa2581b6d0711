// Inputs outside what parameter entry accepts, and accepted inputs that
// drive the model out of the float range: the model computes on, and
// non-finite values flow into the results as they are.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/exit_results.h"
#include "model/nose_first.h"
#include "model/table_index.h"
#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::Inputs;
using modeltest::plate;

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(TableIndexTest, ClampsEverythingOutsideTheTable) {
  struct Case {
    float value;
    int index;
  };
  for (const Case c : {Case{0.0f, 0}, Case{3.0f, 3}, Case{17.0f, 17}, Case{18.0f, 17}, Case{-1.0f, 0},
                       Case{-kInf, 0}, Case{kInf, 17}, Case{1e30f, 17}, Case{-1e30f, 0}, Case{kNaN, 0}}) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(tableIndex(c.value, 17), c.index);
  }
}

TEST(DomainEdgesTest, LimitRoundingToZero) {
  // A vanishing quality factor: the limit rounds to 0 and the ratios divide
  // by it. The striking velocity then exceeds the limit so far that r * r
  // overflows, the deflection term becomes 0 and the exit quantities NaN.
  const RunRecord out = modeltest::run(Inputs{.qualityFactor = 1e-45f, .obliquity = 30.0f});
  EXPECT_GT(out.nblExact, 0.0f);
  EXPECT_EQ(out.nbl, 0.0f);
  EXPECT_TRUE(std::isnan(out.noseFirstRatio));  // 0 / 0
  EXPECT_EQ(out.velocityRatio, kInf);
  EXPECT_TRUE(isCompletePenetration(out));
  EXPECT_TRUE(std::isnan(out.deflection));
  EXPECT_TRUE(std::isnan(out.exitAngle));
  EXPECT_TRUE(std::isnan(out.remainingVelocity));

  // Without obliquity the small branch applies and the shot keeps its speed.
  const RunRecord normal = modeltest::run(Inputs{.qualityFactor = 1e-45f});
  EXPECT_EQ(normal.deflection, 0.0f);
  EXPECT_EQ(normal.remainingVelocity, 1500.0f);
}

TEST(DomainEdgesTest, WeightRatioBeyondFloatRange) {
  // W/D^3 overflows to infinity; the limit divides by its root and is 0.
  const RunRecord out = modeltest::run(Inputs{.diameter = 1e-20f});
  EXPECT_EQ(out.weightRatio, kInf);
  EXPECT_EQ(out.nblExact, 0.0f);
  EXPECT_EQ(out.rangeExponent, 0.609576f) << "T/D beyond 6 takes the last row";
}

TEST(DomainEdgesTest, ScaleFactorWithoutRealValue) {
  // Above about 2.2e11 inches the root of the size scaling has a negative
  // argument: NaN, which reaches every limit; no penetration is complete.
  const RunRecord out = modeltest::run(Inputs{.diameter = 1e12f, .obliquity = 70.0f});
  EXPECT_TRUE(std::isnan(out.scaleFactor));
  EXPECT_TRUE(std::isnan(out.nbl));
  EXPECT_TRUE(std::isnan(out.energyNbl));
  EXPECT_FALSE(isCompletePenetration(out));
  EXPECT_EQ(out.remainingVelocity, 0.0f);
}

TEST(DomainEdgesTest, NegativeLimitStillPenetrates) {
  // A negative limit (elongation adjustment past 29.8 inches) counts as
  // complete penetration; r is raised to 1 and the remaining velocity uses
  // the square of the limit.
  const RunRecord out = modeltest::run(
      Inputs{.diameter = 40.0f, .weight = 32000.0f, .thickness = 40.0f, .obliquity = 30.0f,
             .strikingVelocity = 3000.0f, .percentElongation = 10.0f});
  EXPECT_LT(out.nbl, 0.0f);
  EXPECT_EQ(out.deflection, 30.0f);
  EXPECT_EQ(out.exitAngle, 0.0f);
  EXPECT_EQ(out.remainingVelocity, 2506.0f);
}

// Every input in turn set to a value no entry accepts: the model must run
// through without undefined behaviour (the sanitizer build checks that) and
// leave the table positions inside their tables.
TEST(DomainEdgesTest, NonsenseInputsRunThrough) {
  float Inputs::*const fields[] = {&Inputs::diameter,  &Inputs::weight,           &Inputs::thickness,
                                   &Inputs::qualityFactor, &Inputs::obliquity, &Inputs::strikingVelocity,
                                   &Inputs::percentElongation};
  const float values[] = {kNaN, kInf, -kInf, -1.0f, 0.0f, 1e30f, -1e30f, 1e-45f, 90.0f, 1e9f};
  for (float baseObliquity : {0.0f, 50.0f, 75.0f}) {
    for (std::size_t f = 0; f < std::size(fields); ++f) {
      for (float value : values) {
        Inputs in = plate(0.15f, baseObliquity, 900.0f);
        in.*fields[f] = value;
        SCOPED_TRACE(::testing::Message() << "input " << f << " = " << value << " at "
                                        << baseObliquity << " degrees");
        const RunRecord out = modeltest::run(in);
        EXPECT_GE(out.ratioStep, 0.0f);
        EXPECT_LE(out.ratioStep, 17.0f);
        const int mode = static_cast<int>(out.mode);
        EXPECT_TRUE(mode >= -2 && mode <= 1);
      }
    }
  }
}

TEST(DomainEdgesTest, NoseFirstWithForeignColumnPosition) {
  // A column position that no run of this T/D can produce still stays
  // inside the nose-first table.
  for (float step : {kNaN, -5.0f, 5.0f, 1e9f, kInf}) {
    SCOPED_TRACE(step);
    RunInputs in;
    in.obliquity = 75.0f;
    RunRecord out;
    out.thicknessRatio = 0.05f;
    out.ratioStep = step;
    out.ratioStepFraction = 0.0f;
    out.obliquityCoefficient = 1.255f;
    out.nblExact = 685.8835f;
    computeNoseFirstLimit(in, out, coefficientTables());
    EXPECT_TRUE(std::isfinite(out.nblNoseFirstExact));
  }
}

}  // namespace
}  // namespace armorpen
