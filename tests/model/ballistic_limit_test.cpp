#include "model/ballistic_limit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::Inputs;
using modeltest::plate;

TEST(BallisticLimitTest, FiguresOfTypicalRuns) {
  modeltest::checkRuns({
      {"initial values",
       Inputs{},
       {PRINTED(weightRatio, "0.5555556"), EXACT(sizeRatio, 1.0f), EXACT(scaleFactor, 1.0f),
        EXACT(cosOb, 1.0f), EXACT(thicknessRatio, 1.0f), EXACT(rangeCoefficient, 1179.9418f),
        EXACT(rangeExponent, 0.619609f), EXACT(rangeCorrection, 1.0f), EXACT(obliquityFactor, 1.0f),
        PRINTED(nblExact, "1583.058"), EXACT(nbl, 1583.0f), EXACT(vsRounded, 1500.0f)}},
      {"quality factor 1.2 enters only the power",
       Inputs{.qualityFactor = 1.2f},
       {EXACT(rangeExponent, 0.619609f), EXACT(nblExact, 1772.3857f), EXACT(nbl, 1772.0f)}},
      // The radian value rounds above pi/3, so the cosine falls short of 0.5.
      {"obliquity 60", plate(3.0f, 60.0f), {EXACT(cosOb, 0.49999997f), EXACT(cosObSquared, 0.24999997f)}},
      {"striking velocity rounds half up", plate(3.0f, 0.0f, 1599.5f), {EXACT(vsRounded, 1600.0f)}},
      {"striking velocity just below a half", plate(3.0f, 0.0f, 1599.4999f), {EXACT(vsRounded, 1599.0f)}},
  });
}

TEST(BallisticLimitTest, HalfSineCorrection) {
  // The correction is 1 at both ends of a range and 1 + amplitude mid-range.
  modeltest::checkRuns({
      {"T/D 0.05, top of row 2: angle 180 degrees", plate(0.15f, 0.0f),
       {EXACT(rangeExponent, 0.5306597f), EXACT(rangeCorrection, 1.0f)}},
      // The angle lands a hair above 180 degrees; its negative sine is dropped.
      {"T/D 0.075, top of row 3", plate(0.225f, 0.0f),
       {EXACT(rangeExponent, 0.7166931f), EXACT(rangeCorrection, 1.0f)}},
      {"T/D 0.0625, middle of row 3", plate(0.1875f, 0.0f), {EXACT(rangeCorrection, 0.99f)}},
      {"T/D 0.36711, middle of row 6", plate(1.10133f, 0.0f), {EXACT(rangeCorrection, 1.02f)}},
      {"T/D 0.03078, middle of row 2", plate(0.09234f, 0.0f), {EXACT(rangeCorrection, 0.98f)}},
      {"T/D 6 takes the last row", plate(18.0f, 0.0f),
       {EXACT(thicknessRatio, 6.0f), EXACT(rangeCoefficient, 1227.3124f), EXACT(rangeExponent, 0.609576f),
        EXACT(rangeCorrection, 1.0f)}},
  });
}

// Each range includes its upper bound; the next float above it belongs to
// the next range. With a 1-inch diameter T/D is the thickness itself.
TEST(BallisticLimitTest, ThicknessRangeRowBoundaries) {
  struct Row {
    float upperRatio;
    float exponent;
  };
  const Row rows[] = {
      {0.01156f, 0.4336513f}, {0.05f, 0.5306597f}, {0.075f, 0.7166931f}, {0.1f, 0.8549115f},
      {0.2549f, 0.9713125f},  {0.47931f, 0.8141355f}, {1.0f, 0.619609f},  {2.0f, 0.6387357f},
      {3.0f, 0.6462927f},     {4.0f, 0.6248678f},  {6.0f, 0.609576f},
  };
  const CoefficientTables& tables = coefficientTables();
  const auto exponentAt = [&](float ratio) {
    RunInputs in;
    in.diameter = 1.0f;
    in.thickness = ratio;
    RunRecord out;
    out.thicknessRatio = ratio;
    lookupThicknessRange(in, out, tables);
    return out.rangeExponent;
  };
  for (std::size_t n = 0; n < std::size(rows); ++n) {
    SCOPED_TRACE(::testing::Message() << "row " << n + 1);
    EXPECT_EQ(exponentAt(rows[n].upperRatio), rows[n].exponent);
    if (n + 1 < std::size(rows)) {
      EXPECT_EQ(exponentAt(std::nextafter(rows[n].upperRatio, 10.0f)), rows[n + 1].exponent);
    }
  }
  EXPECT_EQ(exponentAt(0.001f), rows[0].exponent) << "thinnest accepted plate";
}

TEST(BallisticLimitTest, CorrectionAngleFromEnteredThicknessAndDiameter) {
  // The row comes from the stored T/D, the angle from thickness / diameter.
  // Here the two disagree on purpose, so that the angle lands at 270
  // degrees: the negative sine is dropped and the correction stays 1.
  RunInputs in;
  in.diameter = 1.0f;
  in.thickness = 0.0875f;
  RunRecord out;
  out.thicknessRatio = 0.06f;
  lookupThicknessRange(in, out, coefficientTables());
  EXPECT_EQ(out.rangeExponent, 0.7166931f);
  EXPECT_EQ(out.rangeCorrection, 1.0f);

  in.thickness = 0.0625f;  // 90 degrees: the full amplitude of row 3
  lookupThicknessRange(in, out, coefficientTables());
  EXPECT_EQ(out.rangeCorrection, 0.99f);
}

TEST(BallisticLimitTest, RowsSharingACoefficientMeetAtOneCalibre) {
  // Rows 7 and 8 give exactly the coefficient at T/D 1 (Q = 1, W/D^3 = 1).
  RunInputs in;
  in.weight = 27.0f;
  RunRecord out = evaluateRun(in, coefficientTables());
  EXPECT_EQ(out.weightRatio, 1.0f);
  EXPECT_EQ(out.nblExact, 1179.9418f);
}

TEST(BallisticLimitTest, ElongationAdjustment) {
  const Inputs large16{.diameter = 16.0f, .weight = 2240.0f, .thickness = 12.0f, .obliquity = 30.0f};
  Inputs low16 = large16;
  low16.percentElongation = 15.0f;
  modeltest::checkRuns({
      {"16 inches, elongation 25: none", large16, {EXACT(nblExact, 1377.4152f)}},
      {"16 inches, elongation 15: factor sqrt(0.6)", low16, {EXACT(nblExact, 1066.9412f), EXACT(nbl, 1067.0f)}},
  });

  // Both tests are strict: exactly 8 inches or exactly 25 percent is not adjusted.
  const auto limit = [](float diameter, float elongation) {
    return modeltest::run(Inputs{.diameter = diameter,
                               .weight = 15.0f * diameter * diameter * diameter / 27.0f,
                               .thickness = diameter,
                               .percentElongation = elongation})
        .nblExact;
  };
  EXPECT_EQ(limit(8.0f, 10.0f), limit(8.0f, 25.0f));
  EXPECT_EQ(limit(16.0f, 25.0f), limit(16.0f, 60.0f));
  EXPECT_LT(limit(8.01f, 24.9f), limit(8.01f, 25.0f));
}

TEST(BallisticLimitTest, ElongationFactorTurnsTheLimitNegative) {
  // At elongation 10 the factor reaches 0 near 29.8 inches; beyond, the
  // limit is negative and still flows on.
  const RunRecord out = modeltest::run(
      Inputs{.diameter = 40.0f, .weight = 32000.0f, .thickness = 40.0f, .percentElongation = 10.0f});
  EXPECT_EQ(modeltest::shown(out.nblExact), "-742.8243");
  EXPECT_EQ(out.nbl, -743.0f);
}

}  // namespace
}  // namespace armorpen
