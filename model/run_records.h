#ifndef ARMORPEN_MODEL_RUN_RECORDS_H
#define ARMORPEN_MODEL_RUN_RECORDS_H

// RunInputs and PenetrationMode are part of the installed library
// interface, so they are defined in its public header; the full record of a
// run stays inside the model.
#include <armorpen/armorpen.h>

namespace armorpen {

// Every derived value of one run, each stored as a float: the model's own
// record. A field ending in
// Exact holds a value before display rounding; the field of the same name
// without the ending holds the rounded value that the reports show. The
// library's RunResults carries the shown figures only (toRunResults).
struct RunRecord {
  // Projectile and plate terms, set while the inputs are entered.
  float weightRatio = 0;     // W/D^3, pounds per cubic inch
  float sizeRatio = 0;       // D/3
  float scaleFactor = 0;     // standard size scaling, 1 at 3 inches
  float obliquityRad = 0;    // obliquity in radians
  float cosOb = 0;
  float cosObSquared = 0;
  float thicknessRatio = 0;  // T/D, calibres

  // Navy ballistic limit.
  float rangeCoefficient = 0;
  float rangeExponent = 0;
  float rangeCorrection = 0;
  float nblExact = 0;
  float nbl = 0;
  float vsRounded = 0;

  // Obliquity factor. ratioStep and ratioStepFraction are written only from
  // 45 degrees on; below that they keep what an earlier run left.
  float obliquityCoefficient = 0;
  float obliquityFactor = 0;
  float ratioStep = 0;
  float ratioStepFraction = 0;

  // Nose-first limit, mode and the limit ratios.
  float nblNoseFirstExact = 0;
  float nblNoseFirst = 0;
  PenetrationMode mode = PenetrationMode::noseFirstAtLowObliquity;
  float noseFirstRatio = 0;
  float velocityRatio = 0;

  // Energy densities and the energy limit. energyRatio is written only in
  // the modes alwaysNoseFirst and noseFirstByVelocity.
  float energyDensityExact = 0;
  float energyDensity = 0;
  float normalEnergyDensityExact = 0;
  float normalEnergyDensity = 0;
  float energyNblExact = 0;
  float energyNbl = 0;
  float energyRatio = 0;

  // Exit quantities; all 0 unless the penetration is complete.
  float deflectionExact = 0;
  float deflectionRad = 0;
  float deflection = 0;
  float exitAngleExact = 0;
  float exitAngle = 0;
  float remainingVelocityExact = 0;
  float remainingVelocity = 0;

  // The obliquity rounded to tenths for display on screen and sheet.
  float obliquityRounded = 0;
};

// The shown figures of a record, as the library hands them out.
RunResults toRunResults(const RunRecord& record);
// The same into `out`, every field written (a figure the run does not have
// as 0), whatever `out` held before.
void fillRunResults(const RunRecord& record, RunResults& out);

}  // namespace armorpen

#endif
