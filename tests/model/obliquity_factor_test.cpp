#include "model/obliquity_factor.h"

#include <gtest/gtest.h>

#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::plate;

TEST(ObliquityFactorTest, LowObliquityTable) {
  modeltest::checkRuns({
      {"0 degrees", plate(3.0f, 0.0f), {EXACT(obliquityCoefficient, 1.0f), EXACT(obliquityFactor, 1.0f)}},
      {"10 degrees, on an entry", plate(3.0f, 10.0f), {EXACT(obliquityCoefficient, 0.991f)}},
      {"11 degrees, between entries", plate(3.0f, 11.0f), {EXACT(obliquityCoefficient, 0.989f)}},
      {"30 degrees", plate(3.0f, 30.0f), {EXACT(obliquityCoefficient, 0.925f), EXACT(obliquityFactor, 1.0680981f)}},
      {"44.999 degrees, last low segment", plate(3.0f, 44.999f), {PRINTED(obliquityCoefficient, "0.8849976")}},
  });
}

TEST(ObliquityFactorTest, HighObliquityTable) {
  modeltest::checkRuns({
      {"45 degrees, thin", plate(0.15f, 45.0f), {EXACT(obliquityCoefficient, 0.885f)}},
      {"45 degrees, thick", plate(3.0f, 45.0f),
       {EXACT(obliquityCoefficient, 0.885f), EXACT(cosOb, 0.70710677f), PRINTED(obliquityFactor, "1.251579")}},
      {"66 degrees, T/D 0.12", plate(0.36f, 66.0f),
       {EXACT(ratioStep, 2.0f), EXACT(ratioStepFraction, 0.40000007f), PRINTED(obliquityCoefficient, "1.19216")}},
      {"70 degrees, T/D 0.2, on a grid point", plate(0.6f, 70.0f),
       {EXACT(ratioStep, 4.0f), EXACT(ratioStepFraction, 0.0f), EXACT(obliquityCoefficient, 1.075f)}},
      {"80 entered (79.9999), T/D 1", plate(3.0f, 79.9999f),
       {EXACT(obliquityCoefficient, 1.0599033f), EXACT(obliquityFactor, 6.1036806f)}},
  });
}

TEST(ObliquityFactorTest, ThicknessCappedJustBelowLastColumn) {
  // 0.899 calibre and everything above it interpolate in the last column
  // pair, so the column for 0.9 is never reached in full.
  for (float thickness : {2.697f, 2.7f, 3.0f, 18.0f}) {
    SCOPED_TRACE(thickness);
    modeltest::expectFields(modeltest::run(plate(thickness, 60.0f)),
                          {EXACT(ratioStep, 17.0f), EXACT(ratioStepFraction, 0.97999954f),
                           PRINTED(obliquityCoefficient, "1.26098"), EXACT(obliquityFactor, 2.5219603f)});
  }
}

TEST(ObliquityFactorTest, ColumnPositionKeepsItsRoundingError) {
  // T/D on a decimal column is not always on it in float; the position is
  // passed on as computed, a hair outside [0, 1].
  modeltest::checkRuns({
      {"T/D 0.15 lands just below column 3", plate(0.45f, 50.0f),
       {EXACT(ratioStep, 2.0f), EXACT(ratioStepFraction, 0.99999976f), EXACT(obliquityCoefficient, 0.932f)}},
      {"T/D 0.15 in the nose-first region", plate(0.45f, 70.0f),
       {EXACT(ratioStep, 2.0f), EXACT(ratioStepFraction, 0.99999976f)}},
  });
  const RunRecord half = modeltest::run(plate(1.5f, 50.0f));
  EXPECT_EQ(half.ratioStep, 10.0f);
  EXPECT_LT(half.ratioStepFraction, 0.0f);
  EXPECT_NEAR(half.ratioStepFraction, -1.5e-7, 0.05e-7);
}

TEST(ObliquityFactorTest, ColumnPositionOnlyWrittenFrom45Degrees) {
  const CoefficientTables& tables = coefficientTables();
  RunInputs in;
  in.thickness = 0.36f;
  in.obliquity = 66.0f;
  RunRecord out;
  out.thicknessRatio = 0.12f;
  out.cosOb = 1.0f;
  computeObliquityFactor(in, out, tables);
  ASSERT_EQ(out.ratioStep, 2.0f);
  const float fraction = out.ratioStepFraction;

  in.obliquity = 44.999f;
  out.thicknessRatio = 0.5f;
  computeObliquityFactor(in, out, tables);
  EXPECT_EQ(out.ratioStep, 2.0f);
  EXPECT_EQ(out.ratioStepFraction, fraction);

  in.obliquity = 45.0f;
  computeObliquityFactor(in, out, tables);
  EXPECT_EQ(out.ratioStep, 10.0f);
}

}  // namespace
}  // namespace armorpen
