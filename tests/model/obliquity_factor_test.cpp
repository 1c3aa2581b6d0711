#include "model/obliquity_factor.h"

#include <gtest/gtest.h>

#include <algorithm>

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

namespace armorpen {
namespace {

// The published obliquity tables, typed in here apart from the model's own
// copy: the coefficients below 45 degrees by 2.5 degrees, and from 45 to 80
// degrees (rows, by 2.5) against T/D from 0 to 0.9 (columns, by 0.05).
constexpr double kLowTable[] = {1,     0.999, 0.998, 0.995, 0.991, 0.986, 0.981, 0.974, 0.966, 0.958,
                                0.948, 0.937, 0.925, 0.912, 0.901, 0.889, 0.881, 0.879, 0.885};
constexpr double kHighTable[15][19] = {
    {0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885, 0.885},
    {0.918, 0.916, 0.912, 0.906, 0.902, 0.901, 0.905, 0.909, 0.912, 0.914, 0.914, 0.914, 0.914, 0.914, 0.914, 0.914, 0.914, 0.914, 0.914},
    {0.968, 0.96, 0.949, 0.932, 0.922, 0.921, 0.928, 0.936, 0.944, 0.951, 0.956, 0.96, 0.961, 0.961, 0.961, 0.961, 0.961, 0.961, 0.961},
    {1.05, 1.028, 1, 0.97, 0.958, 0.952, 0.96, 0.968, 0.982, 0.995, 1.005, 1.015, 1.021, 1.023, 1.023, 1.023, 1.023, 1.023, 1.023},
    {1.153, 1.111, 1.057, 1.008, 0.992, 0.987, 0.993, 1.006, 1.024, 1.042, 1.062, 1.076, 1.088, 1.094, 1.098, 1.098, 1.098, 1.098, 1.098},
    {1.272, 1.203, 1.12, 1.053, 1.027, 1.021, 1.031, 1.049, 1.072, 1.094, 1.12, 1.14, 1.154, 1.165, 1.172, 1.179, 1.182, 1.184, 1.184},
    {1.376, 1.29, 1.178, 1.092, 1.058, 1.052, 1.067, 1.089, 1.116, 1.142, 1.172, 1.197, 1.215, 1.231, 1.241, 1.25, 1.257, 1.26, 1.261},
    {1.441, 1.354, 1.213, 1.119, 1.083, 1.079, 1.095, 1.119, 1.147, 1.178, 1.211, 1.24, 1.262, 1.28, 1.294, 1.302, 1.31, 1.315, 1.316},
    {1.5, 1.4, 1.232, 1.134, 1.099, 1.094, 1.111, 1.139, 1.165, 1.194, 1.232, 1.262, 1.291, 1.313, 1.326, 1.339, 1.345, 1.351, 1.353},
    {1.519, 1.414, 1.232, 1.13, 1.098, 1.092, 1.109, 1.138, 1.165, 1.195, 1.232, 1.265, 1.295, 1.32, 1.337, 1.35, 1.36, 1.365, 1.37},
    {1.498, 1.386, 1.2, 1.109, 1.075, 1.07, 1.087, 1.114, 1.14, 1.171, 1.209, 1.24, 1.27, 1.293, 1.311, 1.325, 1.337, 1.344, 1.349},
    {1.448, 1.326, 1.157, 1.064, 1.029, 1.02, 1.037, 1.064, 1.091, 1.119, 1.156, 1.189, 1.217, 1.24, 1.257, 1.268, 1.28, 1.287, 1.292},
    {1.36, 1.255, 1.087, 1.004, 0.968, 0.961, 0.977, 1, 1.026, 1.055, 1.087, 1.112, 1.149, 1.17, 1.19, 1.202, 1.212, 1.218, 1.221},
    {1.26, 1.167, 1.013, 0.932, 0.897, 0.891, 0.906, 0.929, 0.957, 0.98, 1.012, 1.04, 1.066, 1.088, 1.109, 1.121, 1.132, 1.14, 1.145},
    {1.153, 1.071, 0.933, 0.858, 0.826, 0.82, 0.837, 0.853, 0.881, 0.908, 0.933, 0.961, 0.982, 1.007, 1.025, 1.039, 1.049, 1.055, 1.06},
};

// The coefficient at an obliquity and a T/D, worked out in double from the
// tables above: linear below 45 degrees, bilinear from 45 on with T/D
// capped at 0.899 (the last column is only ever the upper one).
double expectedCoefficient(double obliquity, double ratio) {
  if (obliquity < 45.0) {
    const int k = std::min(static_cast<int>(obliquity / 2.5), 17);
    return kLowTable[k] + (kLowTable[k + 1] - kLowTable[k]) * (obliquity / 2.5 - k);
  }
  const double x = std::min(ratio, 0.899);
  const int i = std::min(static_cast<int>((obliquity - 45.0) / 2.5), 13);
  const int j = std::min(static_cast<int>(x / 0.05), 17);
  const double g = (obliquity - 45.0) / 2.5 - i;
  const double h = x / 0.05 - j;
  const auto along = [&](int row) { return kHighTable[row][j] + (kHighTable[row][j + 1] - kHighTable[row][j]) * h; };
  return along(i) + (along(i + 1) - along(i)) * g;
}

// Float steps of the interpolation aside, the coefficient is the table's
// own value (or its straight-line blend); a swapped or mistyped entry is off
// by a thousandth or more.
constexpr double kTolerance = 2e-6;

// At every low-table obliquity the coefficient is that entry.
TEST(ObliquityTablesTest, EveryLowObliquityEntry) {
  for (int k = 0; k < 18; ++k) {
    const float obliquity = 2.5f * static_cast<float>(k);
    SCOPED_TRACE(::testing::Message() << obliquity << " degrees");
    EXPECT_NEAR(modeltest::run(plate(3.0f, obliquity)).obliquityCoefficient, kLowTable[k], kTolerance);
  }
}

// Every row from 45 degrees (the last one reached only from 79.9999
// degrees) against every column of T/D (plates of 0.15 j inches on the
// 3-inch shot; the first column from the thinnest plate, the last through
// the cap at 0.899).
TEST(ObliquityTablesTest, EveryHighObliquityEntry) {
  for (int i = 0; i < 15; ++i) {
    const float obliquity = i == 14 ? 79.9999f : 45.0f + 2.5f * static_cast<float>(i);
    for (int j = 0; j <= 18; ++j) {
      const float thickness = j == 0 ? 0.0031f : 0.15f * static_cast<float>(j);
      SCOPED_TRACE(::testing::Message() << obliquity << " degrees, " << thickness << " inches");
      const double ratio = static_cast<double>(thickness) / 3.0;
      EXPECT_NEAR(modeltest::run(plate(thickness, obliquity)).obliquityCoefficient,
                  expectedCoefficient(obliquity, ratio), kTolerance);
    }
  }
}

}  // namespace
}  // namespace armorpen
