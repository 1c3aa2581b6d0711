#ifndef ARMORPEN_MODEL_NOSE_FIRST_H
#define ARMORPEN_MODEL_NOSE_FIRST_H

#include "model/coefficient_tables.h"
#include "model/run_records.h"

namespace armorpen {

// nblNoseFirstExact and nblNoseFirst.
void computeNoseFirstLimit(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// mode.
void classifyPenetration(const RunInputs& in, RunRecord& out);

// noseFirstRatio, from the two limits (no striking velocity in it).
void computeNoseFirstRatio(RunRecord& out);

// velocityRatio, vsRounded over nbl.
void computeVelocityRatio(RunRecord& out);

}  // namespace armorpen

#endif
