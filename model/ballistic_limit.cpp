#include "model/ballistic_limit.h"

#include <cmath>

#include "model/model_constants.h"
#include "model/obliquity_factor.h"
#include "model/stored_value.h"

namespace armorpen {

namespace {

// The size-scaling constant of the limit, as the float it is stored as.
constexpr float kSizeScaling = 0.04f;

// Armour below this elongation is weaker against projectiles over
// kElongationDiameter inches.
constexpr float kElongationReference = 25.0f;
constexpr float kElongationDiameter = 8.0f;

}  // namespace

void deriveProjectileTerms(const RunInputs& in, RunRecord& out) {
  const double d = in.diameter;
  out.weightRatio = stored(in.weight / (d * d * d));
  out.sizeRatio = stored(d / 3.0);
  // x^0.5 as the square root; the root of a negative (a diameter beyond
  // about 2.2e11 inches) is NaN and carries through the limit.
  out.scaleFactor = stored(std::sqrt(1.0 - double{kSizeScaling} * std::log(double{out.sizeRatio})));
}

void derivePlateTerms(const RunInputs& in, RunRecord& out) {
  out.obliquityRad = stored(in.obliquity * kPi / 180.0);
  out.cosOb = stored(std::cos(double{out.obliquityRad}));
  out.cosObSquared = stored(double{out.cosOb} * out.cosOb);
  out.thicknessRatio = stored(double{in.thickness} / in.diameter);
}

int thicknessRangeOf(const CoefficientTables& tables, float ratio) {
  const auto& rows = tables.thicknessRangeTable;
  // The first row whose upper bound reaches T/D. The last row takes
  // everything above (and a NaN T/D stops at the first row), so the search
  // never leaves the table.
  int row = 0;
  while (row < kThicknessRangeCount - 1 && rows[static_cast<std::size_t>(row)].upperRatio < ratio) ++row;
  return row;
}

void lookupThicknessRange(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  const ThicknessRange& range =
      tables.thicknessRangeTable[static_cast<std::size_t>(thicknessRangeOf(tables, out.thicknessRatio))];

  out.rangeCoefficient = range.coefficient;
  out.rangeExponent = range.exponent;

  float sine = 0.0f;
  if (range.amplitude != 0.0f) {
    // The angle comes from the entered thickness and diameter, not from the
    // rounded T/D, so it can land a hair beyond 180 degrees at the row's top.
    const float angleDegrees =
        stored(double{range.angleScale} * in.thickness / in.diameter - range.angleOffset);
    const float angleRadians = stored(double{angleDegrees} / kDegreesPerRadian);
    sine = stored(std::sin(double{angleRadians}));
  }
  if (sine < 0.0f) sine = 0.0f;
  out.rangeCorrection = stored(double{range.amplitude} * sine + 1.0);
}

bool adjustsForElongation(const RunInputs& in) {
  return in.percentElongation < kElongationReference && in.diameter > kElongationDiameter;
}

// Large projectiles against low-elongation armour. The factor falls
// linearly with the diameter and has no lower bound: past about 30 inches
// it, and the limit, become negative.
double elongationFactor(const RunInputs& in) {
  return 1.0 - (1.0 - std::sqrt(in.percentElongation / 25.0)) * (in.diameter - 8.0) / 8.0;
}

void computeBallisticLimit(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  computeObliquityFactor(in, out, tables);
  lookupThicknessRange(in, out, tables);

  // One step from the stored operands: power, root, quotient and the four
  // multiplications in the written order.
  out.nblExact = stored(std::pow(double{in.qualityFactor} * out.thicknessRatio, double{out.rangeExponent}) /
                        std::sqrt(double{out.weightRatio}) * out.rangeCoefficient * out.rangeCorrection *
                        out.obliquityFactor * out.scaleFactor);

  if (adjustsForElongation(in)) out.nblExact = stored(elongationFactor(in) * out.nblExact);

  out.nbl = roundedToWhole(out.nblExact);
}

void roundStrikingVelocity(const RunInputs& in, RunRecord& out) {
  out.vsRounded = roundedToWhole(in.strikingVelocity);
}

}  // namespace armorpen
