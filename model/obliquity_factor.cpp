#include "model/obliquity_factor.h"

#include <cmath>

#include "model/stored_value.h"
#include "model/table_index.h"

namespace armorpen {

namespace {

// Table steps: 2.5 degrees of obliquity, 0.05 calibre of T/D (as a float,
// 0.05000000074505806).
constexpr double kObliquityStep = 2.5;
constexpr float kRatioStep = 0.05f;

// The high-obliquity table starts here.
constexpr float kHighObliquityStart = 45.0f;

// T/D above this is taken as this, so the interpolation never needs the
// column after the last one.
constexpr float kRatioCap = 0.899f;

// Linear interpolation below 45 degrees, in the obliquity alone.
float lowObliquityCoefficient(const RunInputs& in, const CoefficientTables& tables) {
  const auto& low = tables.lowObliquityTable;
  const float u = stored(in.obliquity / kObliquityStep);
  const int k = tableIndex(std::floor(u), kLowObliquitySteps - 2);
  const float f = stored((in.obliquity - kObliquityStep * k) / kObliquityStep);
  return stored(low[k] + (double{low[k + 1]} - low[k]) * f);
}

// Bilinear interpolation from 45 degrees on, in the obliquity and T/D. Also
// records the T/D column and the position within it, which the nose-first
// limit uses again.
float highObliquityCoefficient(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  const auto& high = tables.highObliquityTable;
  const float u = stored((in.obliquity - 45.0) / kObliquityStep);
  const int i = tableIndex(std::floor(u), kHighObliquityRows - 2);
  const float g = stored((in.obliquity - 45.0 - kObliquityStep * i) / kObliquityStep);

  float x = out.thicknessRatio;
  if (x > kRatioCap) x = kRatioCap;
  const float v = stored(double{x} / kRatioStep);
  const int j = tableIndex(std::floor(v), kHighObliquityColumns - 2);
  out.ratioStep = static_cast<float>(j);
  out.ratioStepFraction = stored((x - double{kRatioStep} * out.ratioStep) / kRatioStep);

  const auto along = [&](int row) {
    return stored((double{high[row][j + 1]} - high[row][j]) * out.ratioStepFraction + high[row][j]);
  };
  const float c0 = along(i);
  const float c1 = along(i + 1);
  return stored((double{c1} - c0) * g + c0);
}

}  // namespace

void computeObliquityFactor(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  out.obliquityCoefficient = in.obliquity < kHighObliquityStart
                                 ? lowObliquityCoefficient(in, tables)
                                 : highObliquityCoefficient(in, out, tables);
  out.obliquityFactor = stored(double{out.obliquityCoefficient} / out.cosOb);
}

}  // namespace armorpen
