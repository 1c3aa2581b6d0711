// Where the limit is shown to rise, the solutions search instead of running
// every candidate. With the model's tables that must hold in every thickness
// range at every obliquity, and in every stretch of the obliquity tables but
// the first, at every T/D; and the tests must not claim a rise where the
// limit falls.

#include "model/limit_shape.h"

#include <gtest/gtest.h>

#include <cmath>

#include "model/ballistic_limit.h"
#include "model/coefficient_tables.h"
#include "model/run_records.h"

namespace armorpen {
namespace {

// T/D from 0.001 to 6.00001 across every range and column edge.
std::vector<float> ratios() {
  std::vector<float> out;
  for (double r = 0.001; r <= 6.00001; r *= 1.013) out.push_back(static_cast<float>(r));
  for (int j = 1; j <= 18; ++j) out.push_back(0.05f * static_cast<float>(j));
  return out;
}

TEST(LimitShapeTest, TheLimitRisesWithTheThicknessInEveryRange) {
  const CoefficientTables& tables = coefficientTables();
  double below = 0.001;
  for (int row = 0; row < kThicknessRangeCount; ++row) {
    const double top = tables.thicknessRangeTable[static_cast<std::size_t>(row)].upperRatio;
    // Every obliquity row, at both ends of its stretch and between.
    for (int tenth = 0; tenth <= 800; ++tenth) {
      const float obliquity = static_cast<float>(tenth) / 10.0f;
      EXPECT_TRUE(limitRisesWithThickness(tables, row, below, row == 10 ? 6.00001 : top, obliquity))
          << "range " << row + 1 << " at " << obliquity << " degrees";
    }
    below = top;
  }
}

TEST(LimitShapeTest, TheLimitRisesWithTheObliquityAboveTheFirstStretch) {
  const CoefficientTables& tables = coefficientTables();
  for (float ratio : ratios()) {
    // From 0 to 2.5 degrees the coefficient falls faster than the cosine.
    EXPECT_FALSE(limitRisesWithObliquity(tables, 0, ratio));
    for (int stretch = 1; stretch < kObliquityStretches; ++stretch) {
      EXPECT_TRUE(limitRisesWithObliquity(tables, stretch, ratio)) << stretch << " at T/D " << ratio;
    }
  }
}

// The model's own limit, run along each stretch where a rise is claimed,
// never falls by more than rounding (and where it is not, the bound on the
// fall holds).
TEST(LimitShapeTest, ClaimsAgreeWithTheModel) {
  const CoefficientTables& tables = coefficientTables();
  const auto limitAt = [&](float thickness, float obliquity) {
    RunInputs in;
    in.thickness = thickness;
    in.obliquity = obliquity;
    RunRecord record;
    deriveProjectileTerms(in, record);
    derivePlateTerms(in, record);
    computeBallisticLimit(in, record, tables);
    return double{record.nblExact};
  };
  for (float ratio : {0.02f, 0.1f, 0.2f, 0.5f, 1.0f}) {
    for (int stretch = 0; stretch < kObliquityStretches; ++stretch) {
      const bool rises = limitRisesWithObliquity(tables, stretch, ratio);
      const double floor = obliquityStretchFloor(tables, stretch, ratio);
      double previous = 0;
      double least = INFINITY, most = 0;
      for (int tenth = 0; tenth < 25; ++tenth) {
        const float obliquity = static_cast<float>(stretch * 25 + tenth) / 10.0f;
        const double limit = limitAt(3.0f * ratio, obliquity);
        if (rises && tenth > 0) {
          EXPECT_GE(limit, previous * (1 - 1e-6)) << stretch << " " << obliquity;
        }
        previous = limit;
        least = std::fmin(least, limit);
        most = std::fmax(most, limit);
      }
      EXPECT_GE(least, most * floor * (1 - 1e-6)) << stretch;
    }
  }
}

}  // namespace
}  // namespace armorpen
