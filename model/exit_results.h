#ifndef ARMORPEN_MODEL_EXIT_RESULTS_H
#define ARMORPEN_MODEL_EXIT_RESULTS_H

#include "model/run_records.h"

namespace armorpen {

// Sets the seven exit fields to 0.
void clearExitResults(RunRecord& out);

// A run penetrates completely when vsRounded >= nbl (equality counts).
bool isCompletePenetration(const RunRecord& results);

// deflectionExact, deflectionRad, deflection, exitAngleExact, exitAngle.
void computeExitAngles(const RunInputs& in, RunRecord& out);

// remainingVelocityExact and remainingVelocity.
void computeRemainingVelocity(const RunInputs& in, RunRecord& out);

}  // namespace armorpen

#endif
