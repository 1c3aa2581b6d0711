#include "model/exit_results.h"

#include <cmath>

#include "model/model_constants.h"
#include "model/stored_value.h"

namespace armorpen {

namespace {

// At or below this obliquity (degrees) the path is not turned. It also keeps
// the deflection term k above 0, where the root formula divides by it.
constexpr float kSmallObliquity = 0.005f;

constexpr float kBaseFirstReference = 45.0f;  // degrees

}  // namespace

void clearExitResults(RunRecord& out) {
  out.deflectionExact = 0.0f;
  out.deflectionRad = 0.0f;
  out.deflection = 0.0f;
  out.exitAngleExact = 0.0f;
  out.exitAngle = 0.0f;
  out.remainingVelocityExact = 0.0f;
  out.remainingVelocity = 0.0f;
}

bool isCompletePenetration(const RunRecord& results) { return results.vsRounded >= results.nbl; }

void computeExitAngles(const RunInputs& in, RunRecord& out, KeptTerms* kept) {
  const float ob = in.obliquity;
  const float vs = in.strikingVelocity;

  if (ob <= kSmallObliquity) {
    // deflection keeps its cleared 0: the obliquity rounds to 0 tenths here.
    out.exitAngleExact = 0.0f;
    out.exitAngle = 0.0f;
    out.deflectionExact = ob;
    out.deflectionRad = stored(double{ob} / kDegreesPerRadian);
    return;
  }

  // r is the striking velocity over the energy limit, at least 1.
  float r = stored(double{vs} / out.energyNblExact);
  if (r < 1.0f) r = 1.0f;
  const float q = stored(double{r} * r - 1.0);
  const float d = stored(double{r} * r + std::sqrt(double{q}) * r);

  // Half the sine of twice the obliquity; a base-first penetration turns as
  // at 45 degrees (0.5) and is stretched by OB/45 afterwards.
  const bool baseFirst = out.mode == PenetrationMode::baseFirst;
  const float hUsed =
      baseFirst ? keptOr(kept != nullptr ? &kept->baseFirstTurn : nullptr,
                         [] {
                           return stored(std::sin(double{kFortyFiveDegreesRad}) *
                                         std::cos(double{kFortyFiveDegreesRad}));
                         })
                : keptOr(kept != nullptr ? &kept->turn : nullptr,
                         [&] { return stored(std::sin(double{out.obliquityRad}) * out.cosOb); });

  // t = tan(delta) is the smaller root of k t^2 - t + k = 0, sin(2 delta) = 2k.
  const float k = stored(double{hUsed} / d);
  const float w = stored(1.0 - double{k} * k * 4.0);
  const float t = stored((1.0 - std::sqrt(double{w})) / (double{k} * 2.0));
  out.deflectionExact = stored(std::atan(double{t}) * kDegreesPerRadian);
  if (baseFirst) {
    const float g = stored((ob - 45.0) / kBaseFirstReference);
    out.deflectionExact = stored((1.0 + g) * out.deflectionExact);
  }
  out.deflectionRad = stored(double{out.deflectionExact} / kDegreesPerRadian);
  out.deflection = roundedToTenths(out.deflectionExact);
  out.exitAngleExact = stored(double{ob} - out.deflectionExact);
  out.exitAngle = roundedToTenths(out.exitAngleExact);
}

void computeRemainingVelocity(const RunInputs& in, RunRecord& out) {
  const float vs = in.strikingVelocity;
  // The energy left over above the limit; a striking velocity below the
  // energy limit leaves none.
  float e = out.energyNblExact;
  if (vs < e) e = vs;
  const float d = stored(double{vs} * vs - double{e} * e);
  out.remainingVelocityExact = stored(std::cos(double{out.deflectionRad}) * std::sqrt(double{d}));
  out.remainingVelocity = roundedToWhole(out.remainingVelocityExact);
}

}  // namespace armorpen
