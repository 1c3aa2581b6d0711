#ifndef ARMORPEN_MODEL_EXIT_RESULTS_H
#define ARMORPEN_MODEL_EXIT_RESULTS_H

#include "model/kept_terms.h"
#include "model/run_records.h"

namespace armorpen {

// Sets the seven exit fields to 0.
void clearExitResults(RunRecord& out);

// A run penetrates completely when vsRounded >= nbl (equality counts).
bool isCompletePenetration(const RunRecord& results);

// deflectionExact, deflectionRad, deflection, exitAngleExact, exitAngle.
// With `kept`, the turning terms (which depend on the obliquity alone) are
// taken from it or worked out once into it.
void computeExitAngles(const RunInputs& in, RunRecord& out, KeptTerms* kept = nullptr);

// remainingVelocityExact and remainingVelocity.
void computeRemainingVelocity(const RunInputs& in, RunRecord& out);

}  // namespace armorpen

#endif
