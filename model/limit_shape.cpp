#include "model/limit_shape.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "model/model_constants.h"
#include "model/stored_value.h"
#include "model/table_index.h"

namespace armorpen {

namespace {

// The steps and ends of the obliquity tables, as the obliquity factor uses
// them.
constexpr double kHighObliquityStart = 45.0;
constexpr float kRatioStep = 0.05f;
constexpr float kRatioCap = 0.899f;

// A bound must clear 0 by this share of its largest term: the bounds are
// worked out in double, and a bound that only just clears 0 proves nothing.
constexpr double kMargin = 1e-6;

// The obliquity coefficient along T/D for one row of the high-obliquity
// table at a weight g of the next row: its value at the start of column j
// and its slope per calibre there.
struct ColumnLine {
  double start;
  double end;
  double slope;
};

ColumnLine blendedColumn(const CoefficientTables& tables, int row, double g, int j) {
  const auto& high = tables.highObliquityTable;
  const double a0 = high[row][j], a1 = high[row][j + 1];
  const double b0 = high[row + 1][j], b1 = high[row + 1][j + 1];
  const double start = (1.0 - g) * a0 + g * b0;
  const double end = (1.0 - g) * a1 + g * b1;
  return {start, end, (end - start) / kRatioStep};
}

int columnOf(double ratio) {
  const double x = std::min(ratio, double{kRatioCap});
  return tableIndex(static_cast<float>(std::floor(x / kRatioStep)), kHighObliquityColumns - 2);
}

}  // namespace

bool limitRisesWithThickness(const CoefficientTables& tables, int row, double lowRatio,
                             double highRatio, float obliquity) {
  const ThicknessRange& range = tables.thicknessRangeTable[static_cast<std::size_t>(row)];
  if (!(lowRatio > 0) || !(highRatio >= lowRatio)) return false;
  const double exponent = range.exponent;
  if (!(exponent > 0)) return false;
  // The correction 1 + a max(0, sin angle) changes by at most |a| times the
  // angle's rate per calibre, relative to its least value 1 - |a|.
  const double amplitude = std::fabs(double{range.amplitude});
  if (amplitude >= 1) return false;
  const double correctionFall =
      amplitude * std::fabs(double{range.angleScale}) / kDegreesPerRadian / (1.0 - amplitude);
  // d ln(limit) / d(T/D) >= exponent / top - correctionFall + coefficient term.
  const auto rises = [&](double top, double coefficientTerm) {
    const double power = exponent / top;
    return power - correctionFall + coefficientTerm > kMargin * power;
  };
  if (!rises(highRatio, 0.0)) return false;
  if (obliquity < kHighObliquityStart) return true;  // the coefficient does not depend on T/D

  // The rows and the weight between them as the obliquity factor finds them.
  const float u = stored((obliquity - kHighObliquityStart) / kObliquityStretchDegrees);
  const int i = tableIndex(std::floor(u), kHighObliquityRows - 2);
  const double g = stored((obliquity - kHighObliquityStart - kObliquityStretchDegrees * i) /
                          kObliquityStretchDegrees);
  // Every column the stretch reaches, one more on each side for the
  // rounding of the column's choice. Above the cap the coefficient is
  // constant, which the first test covers.
  const int first = std::max(0, columnOf(lowRatio) - 1);
  const int last = std::min(kHighObliquityColumns - 2, columnOf(highRatio) + 1);
  for (int j = first; j <= last; ++j) {
    const ColumnLine line = blendedColumn(tables, i, g, j);
    const double least = std::min(line.start, line.end);
    if (!(least > 0)) return false;
    const double top = std::max(lowRatio, std::min(highRatio, double{kRatioStep} * (j + 1)));
    if (!rises(top, std::min(0.0, line.slope) / least)) return false;
  }
  return true;
}

namespace {

// The obliquity coefficient at the two ends of a stretch, at T/D `ratio`.
struct StretchEnds {
  double start;
  double end;
};

StretchEnds stretchEnds(const CoefficientTables& tables, int stretch, float ratio) {
  constexpr int kLowStretches = kLowObliquitySteps - 1;
  if (stretch < kLowStretches) {
    const auto& low = tables.lowObliquityTable;
    return {low[static_cast<std::size_t>(stretch)], low[static_cast<std::size_t>(stretch) + 1]};
  }
  const int row = stretch - kLowStretches;
  const auto& high = tables.highObliquityTable;
  const float x = ratio > kRatioCap ? kRatioCap : ratio;
  const int j = tableIndex(std::floor(stored(double{x} / kRatioStep)), kHighObliquityColumns - 2);
  const double fraction = (x - double{kRatioStep} * j) / kRatioStep;
  const auto along = [&](int r) {
    return (double{high[r][j + 1]} - high[r][j]) * fraction + high[r][j];
  };
  return {along(row), along(row + 1)};
}

double radians(double degrees) { return degrees * kPi / 180.0; }

}  // namespace

bool limitRisesWithObliquity(const CoefficientTables& tables, int stretch, float ratio) {
  const StretchEnds ends = stretchEnds(tables, stretch, ratio);
  const double least = std::min(ends.start, ends.end);
  if (!(least > 0)) return false;
  const double slope = (ends.end - ends.start) / kObliquityStretchDegrees;  // per degree
  // d ln(limit) / d(obliquity) = slope / coefficient + tan(obliquity) per
  // radian of obliquity; the tangent is least at the stretch's start.
  if (slope >= 0) return true;
  // The secant's rise at the start of each stretch, worked out once.
  static const std::array<double, kObliquityStretches> kSecantRise = [] {
    std::array<double, kObliquityStretches> rise{};
    for (int m = 0; m < kObliquityStretches; ++m) {
      rise[static_cast<std::size_t>(m)] = radians(1.0) * std::tan(radians(kObliquityStretchDegrees * m));
    }
    return rise;
  }();
  const double secantRise = kSecantRise[static_cast<std::size_t>(stretch)];
  // The coefficients here come from T/D as worked out in double, a few
  // units of 2^-24 from the model's stored ones: the bound must clear them.
  constexpr double kCoefficientSlack = 1e-6;  // per degree
  return secantRise + slope / least > kMargin * secantRise + kCoefficientSlack;
}

double obliquityStretchFloor(const CoefficientTables& tables, int stretch, float ratio) {
  const StretchEnds ends = stretchEnds(tables, stretch, ratio);
  const double least = std::min(ends.start, ends.end);
  const double most = std::max(ends.start, ends.end);
  if (!(least > 0)) return 0;
  // coefficient / cos: the coefficients' ratio times the cosines' ratio,
  // which is at least the cosine at the stretch's end.
  const double end = kObliquityStretchDegrees * (stretch + 1);
  return least / most * std::cos(radians(end)) * (1 - kMargin);
}

}  // namespace armorpen
