#ifndef ARMORPEN_MODEL_RUN_MODEL_H
#define ARMORPEN_MODEL_RUN_MODEL_H

#include "model/coefficient_tables.h"
#include "model/run_records.h"

namespace armorpen {

// Runs every model step of one run after parameter entry, in the order the
// run loop and the results report need them: the ballistic limit, the
// nose-first limit and mode, the energy densities, the limit ratios, the
// energy limit, the exit results (cleared, then computed for a complete
// penetration) and obliquityRounded. The projectile and plate terms must
// already be derived (parameter entry does that). Fields that a step leaves
// alone in some runs (ratioStep, ratioStepFraction, energyRatio) keep the
// values of an earlier run, as they do in the dialogue.
void computeRunResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// A whole run from its inputs alone: derives the projectile and plate terms
// and then runs computeRunResults on fresh results.
RunRecord evaluateRun(const RunInputs& in, const CoefficientTables& tables);

}  // namespace armorpen

#endif
