#ifndef ARMORPEN_MODEL_ENERGY_H
#define ARMORPEN_MODEL_ENERGY_H

#include "model/run_records.h"

namespace armorpen {

// energyDensityExact, energyDensity, normalEnergyDensityExact, normalEnergyDensity.
void computeEnergyDensity(const RunInputs& in, RunRecord& out);

// energyNblExact, energyNbl and, in the two nose-first modes above
// 45 degrees, energyRatio.
void computeEnergyLimit(const RunInputs& in, RunRecord& out);

}  // namespace armorpen

#endif
