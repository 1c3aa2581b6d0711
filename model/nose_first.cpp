#include "model/nose_first.h"

#include <cmath>

#include "model/stored_value.h"
#include "model/table_index.h"

namespace armorpen {

namespace {

// Bounds of the base-first region: thin plates at high obliquity.
constexpr float kThinPlate = 0.1f;      // calibres (the float 0.1, bits 3dcccccd)
constexpr float kRegionPlate = 0.25f;   // calibres; the blend reaches the coefficient here
constexpr float kThinObliquity = 67.5f; // degrees, for T/D up to kThinPlate
constexpr float kRegionObliquity = 65.0f;

constexpr float kObliquityLimitForNoseFirst = 45.0f;

bool inBaseFirstRegion(float ratio, float obliquity) {
  return (ratio > kThinPlate && ratio < kRegionPlate && obliquity > kRegionObliquity) ||
         (ratio <= kThinPlate && obliquity > kThinObliquity);
}

}  // namespace

void computeNoseFirstLimit(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  const float s = out.thicknessRatio;
  if (!inBaseFirstRegion(s, in.obliquity)) {
    out.nblNoseFirstExact = out.nblExact;
    out.nblNoseFirst = out.nbl;
    return;
  }

  // Inside the region the obliquity factor has just set ratioStep (0 to 4
  // here) and ratioStepFraction for this run's T/D.
  const auto& c = tables.noseFirstCoefficients;
  const int j = tableIndex(out.ratioStep, kNoseFirstSteps - 2);
  const float v = stored(c[j] + (double{c[j + 1]} - c[j]) * out.ratioStepFraction);
  // Blend from the table value at T/D 0 to the obliquity coefficient at the
  // region's upper T/D.
  const double coefficient = out.obliquityCoefficient;
  const float b = stored(v - (v - coefficient) * s / kRegionPlate);
  out.nblNoseFirstExact = stored(b * double{out.nblExact} / coefficient);
  // Unlike the other roundings, the sum goes to the floor unrounded.
  out.nblNoseFirst = stored(std::floor(double{out.nblNoseFirstExact} + 0.5));
}

void classifyPenetration(const RunInputs& in, RunRecord& out) {
  if (in.obliquity <= kObliquityLimitForNoseFirst) {
    out.mode = PenetrationMode::noseFirstAtLowObliquity;
  } else if (out.nblNoseFirst == out.nbl) {
    out.mode = PenetrationMode::alwaysNoseFirst;
  } else if (out.vsRounded >= out.nblNoseFirst) {
    out.mode = PenetrationMode::noseFirstByVelocity;
  } else {
    out.mode = PenetrationMode::baseFirst;
  }
}

// A limit that rounds to 0 gives an infinite ratio (NaN for 0/0); it is
// shown as it is.
void computeNoseFirstRatio(RunRecord& out) {
  out.noseFirstRatio = roundedRatio(stored(double{out.nblNoseFirst} / out.nbl));
}

void computeVelocityRatio(RunRecord& out) {
  out.velocityRatio = roundedRatio(stored(double{out.vsRounded} / out.nbl));
}

}  // namespace armorpen
