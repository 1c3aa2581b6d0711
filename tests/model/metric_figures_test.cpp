// Figures in metric units: the model's unrounded figure converted once and
// rounded in the metric unit where the imperial figure is rounded, checked
// against that conversion done by hand from the model's own record.

#include <gtest/gtest.h>

#include <cmath>

#include <armorpen/armorpen.h>

#include "model_test_support.h"

namespace armorpen {
namespace {

using modeltest::Inputs;
using modeltest::plate;

constexpr double kMetresPerFoot = 0.3048;
constexpr double kJoulesPerCubicCentimetrePerFootPoundPerCubicInch =
    1.3558179483314004 / 16.387064;

// Whole metric units of `exact` model units, by hand: the product in double
// stored as a float, then rounded to the nearest whole.
float wholeMetric(float exact, double factor) {
  const float converted = static_cast<float>(static_cast<double>(exact) * factor);
  return static_cast<float>(std::floor(static_cast<double>(converted) + 0.5));
}

TEST(MetricFiguresTest, RoundedInTheMetricUnitFromTheUnroundedFigure) {
  struct Case {
    const char* label;
    Inputs inputs;
  };
  Inputs large = plate(6.5f, 35.0f, 2600.0f);
  large.diameter = 8.0f;
  large.weight = 260.0f;
  large.percentElongation = 18.0f;
  const Case cases[] = {
      {"normal impact, complete", plate(2.0f, 0.0f, 2500.0f)},
      {"low obliquity, incomplete", plate(3.0f, 30.0f, 1500.0f)},
      {"high obliquity, always nose-first", plate(1.5f, 60.0f, 3000.0f)},
      {"thin plate steep, base first", plate(0.15f, 75.0f, 690.0f)},
      {"thin plate steep, nose first by velocity", plate(0.15f, 75.0f, 900.0f)},
      {"large shot, low elongation", large},
      // A remaining velocity shown as 264 ft/s: converted from the
      // unrounded figure it is 81 m/s, from the rounded 264 ft/s it would
      // be 80.
      {"just through, remaining velocity between roundings", plate(3.0f, 0.0f, 1605.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const RunRecord record = modeltest::run(c.inputs);
    const RunResults imperial = evaluate(c.inputs.record());
    const RunResults metric = evaluate(c.inputs.record(), UnitSystem::metric);

    EXPECT_EQ(metric.nbl, wholeMetric(record.nblExact, kMetresPerFoot));
    EXPECT_EQ(metric.nblNoseFirst, wholeMetric(record.nblNoseFirstExact, kMetresPerFoot));
    EXPECT_EQ(metric.energyNbl, wholeMetric(record.energyNblExact, kMetresPerFoot));
    EXPECT_EQ(metric.energyDensity,
              wholeMetric(record.energyDensityExact,
                          kJoulesPerCubicCentimetrePerFootPoundPerCubicInch));
    EXPECT_EQ(metric.normalEnergyDensity,
              wholeMetric(record.normalEnergyDensityExact,
                          kJoulesPerCubicCentimetrePerFootPoundPerCubicInch));
    EXPECT_EQ(metric.vsRounded, wholeMetric(c.inputs.strikingVelocity, kMetresPerFoot));
    EXPECT_EQ(metric.complete, imperial.complete);
    EXPECT_EQ(metric.remainingVelocity,
              imperial.complete ? wholeMetric(record.remainingVelocityExact, kMetresPerFoot)
                                : 0.0f);
    // Ratios and angles have the same unit in both systems.
    EXPECT_EQ(metric.noseFirstRatio, imperial.noseFirstRatio);
    EXPECT_EQ(metric.velocityRatio, imperial.velocityRatio);
    EXPECT_EQ(metric.energyRatio, imperial.energyRatio);
    EXPECT_EQ(metric.exitAngle, imperial.exitAngle);
    EXPECT_EQ(metric.deflection, imperial.deflection);
    EXPECT_EQ(metric.obliquityRounded, imperial.obliquityRounded);
    EXPECT_EQ(metric.mode, imperial.mode);
    // The imperial figures are the model's own.
    EXPECT_EQ(imperial.nbl, record.nbl);
    EXPECT_EQ(imperial.energyDensity, record.energyDensity);
  }
}

// Not the rounded imperial figure converted: 2598 feet/second shown as
// 791.8704 m/s claims a precision the model never had.
TEST(MetricFiguresTest, WholeMetresPerSecondNotConvertedFeet) {
  const RunResults metric = evaluate(RunInputs{}, UnitSystem::metric);
  EXPECT_EQ(metric.nbl, std::floor(metric.nbl));
  EXPECT_EQ(metric.energyDensity, std::floor(metric.energyDensity));
}

// A solved thickness, a whole thousandth of an inch, is shown to 0.1 mm; the
// solved obliquity keeps its tenths.
TEST(MetricFiguresTest, SolvedFiguresInTenthsOfTheMetricUnit) {
  EXPECT_EQ(shownFigure(kSolvedThickness, 6.508f, UnitSystem::metric), 165.3f);  // 165.3032
  EXPECT_EQ(shownFigure(kSolvedThickness, 6.508f, UnitSystem::imperial), 6.508f);
  EXPECT_EQ(shownFigure(kSolvedThickness, 0.002f, UnitSystem::metric), 0.1f);  // 0.0508
  EXPECT_EQ(shownFigure(kSolvedObliquity, 42.3f, UnitSystem::metric), 42.3f);
}

}  // namespace
}  // namespace armorpen
