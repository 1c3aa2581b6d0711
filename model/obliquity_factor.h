#ifndef ARMORPEN_MODEL_OBLIQUITY_FACTOR_H
#define ARMORPEN_MODEL_OBLIQUITY_FACTOR_H

#include "model/coefficient_tables.h"
#include "model/run_records.h"

namespace armorpen {

// obliquityCoefficient and obliquityFactor; from 45 degrees on also
// ratioStep and ratioStepFraction (left untouched below 45 degrees).
void computeObliquityFactor(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

}  // namespace armorpen

#endif
