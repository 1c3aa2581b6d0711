#ifndef ARMORPEN_MODEL_LIMIT_SHAPE_H
#define ARMORPEN_MODEL_LIMIT_SHAPE_H

// Where the ballistic limit rises with the plate thickness or with the
// obliquity, everything else held. The inverse solutions search such
// stretches instead of running the model at every candidate there.
//
// Both tests are about the limit in exact arithmetic: the model's formulas
// with its stored constants and table entries, before any rounding of the
// searched input's terms. They bound the logarithmic derivative of the
// limit from below, term by term, over the whole stretch, so a "yes" holds
// for every value in it; a "no" only means the bound does not show it.

#include "model/coefficient_tables.h"

namespace armorpen {

// Whether the limit rises with T/D over [lowRatio, highRatio] inside
// thickness range `row` (0-based) at `obliquity`: the power of Q*T/D, the
// half-sine correction and the obliquity coefficient together, whatever the
// quality factor, weight and diameter.
bool limitRisesWithThickness(const CoefficientTables& tables, int row, double lowRatio,
                             double highRatio, float obliquity);

// The obliquity tables split 0 to 80 degrees into stretches of 2.5 degrees:
// 18 below 45 degrees, 14 from 45 on.
inline constexpr int kObliquityStretches = kLowObliquitySteps - 1 + kHighObliquityRows - 1;
inline constexpr double kObliquityStretchDegrees = 2.5;

// Whether the limit rises with the obliquity over stretch `stretch` at T/D
// `ratio` (the obliquity coefficient over the cosine).
bool limitRisesWithObliquity(const CoefficientTables& tables, int stretch, float ratio);

// A lower bound, above 0, of the limit at any obliquity of the stretch over
// the limit at any other obliquity of it, at T/D `ratio`.
double obliquityStretchFloor(const CoefficientTables& tables, int stretch, float ratio);

}  // namespace armorpen

#endif
