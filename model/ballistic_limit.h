#ifndef ARMORPEN_MODEL_BALLISTIC_LIMIT_H
#define ARMORPEN_MODEL_BALLISTIC_LIMIT_H

#include "model/coefficient_tables.h"
#include "model/run_records.h"

namespace armorpen {

// weightRatio, sizeRatio, scaleFactor from diameter and weight.
void deriveProjectileTerms(const RunInputs& in, RunRecord& out);

// obliquityRad, cosOb, cosObSquared, thicknessRatio.
void derivePlateTerms(const RunInputs& in, RunRecord& out);

// The row of the thickness-range table (0-based) that T/D selects.
int thicknessRangeOf(const CoefficientTables& tables, float ratio);

// rangeCoefficient, rangeExponent, rangeCorrection for the run's T/D.
void lookupThicknessRange(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// Whether the limit is adjusted for a large projectile against armour of low
// elongation, and the factor it is then multiplied by (in double; the
// product is stored).
bool adjustsForElongation(const RunInputs& in);
double elongationFactor(const RunInputs& in);

// The obliquity factor, the thickness range, nblExact and nbl. None of
// them depends on the striking velocity.
void computeBallisticLimit(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// vsRounded, the striking velocity as the limit is compared with it.
void roundStrikingVelocity(const RunInputs& in, RunRecord& out);

}  // namespace armorpen

#endif
