#include "model/energy.h"

#include <cmath>

#include "model/model_constants.h"
#include "model/stored_value.h"

namespace armorpen {

namespace {

// Converts pounds times (feet/second)^2 to foot-pounds of kinetic energy:
// 1 / (2 g), as a float (bits 3c7e8546).
constexpr float kEnergyFactor = 0.015534705f;

constexpr float kObliquityLimitForNoseFirst = 45.0f;

}  // namespace

void computeEnergyDensity(const RunInputs& in, RunRecord& out) {
  const double limit = out.nblExact;
  const double radius = in.diameter / 2.0;
  out.energyDensityExact = stored(limit * limit * kEnergyFactor * in.weight /
                                  (radius * radius * in.thickness * kPi));
  out.energyDensity = roundedToWhole(out.energyDensityExact);
  out.normalEnergyDensityExact = stored(double{out.energyDensityExact} * out.cosObSquared);
  out.normalEnergyDensity = roundedToWhole(out.normalEnergyDensityExact);
}

namespace {

EnergyLimit noseFirstEnergyLimit(const RunInputs& in, const RunRecord& out) {
  // Above 45 degrees a nose-first penetration uses up the energy of a lower
  // striking velocity; y is 1 at 45 degrees and falls with the obliquity.
  const float a = stored((in.obliquity - 45.0) / kObliquityLimitForNoseFirst + 1.0);
  const float m = stored(std::sin(double{out.obliquityRad}) * 2.0 * out.cosOb);
  const float x = stored(double{a} / m);
  const float y = stored(std::sqrt(2.0 * x - 1.0) / x);
  EnergyLimit limit;
  limit.exact = stored(double{y} * out.nblExact);
  limit.rounded = roundedToWhole(limit.exact);
  limit.ratio = roundedRatio(stored(double{limit.rounded} / out.nbl));
  return limit;
}

}  // namespace

void computeEnergyLimit(const RunInputs& in, RunRecord& out, KeptTerms* kept) {
  out.energyNblExact = out.nblExact;
  out.energyNbl = out.nbl;
  if (out.mode != PenetrationMode::alwaysNoseFirst && out.mode != PenetrationMode::noseFirstByVelocity) {
    return;
  }
  const EnergyLimit limit = keptOr(kept != nullptr ? &kept->energyLimit : nullptr,
                                   [&] { return noseFirstEnergyLimit(in, out); });
  out.energyNblExact = limit.exact;
  out.energyNbl = limit.rounded;
  out.energyRatio = limit.ratio;
}

}  // namespace armorpen
