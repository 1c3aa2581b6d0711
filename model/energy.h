#ifndef ARMORPEN_MODEL_ENERGY_H
#define ARMORPEN_MODEL_ENERGY_H

#include "model/kept_terms.h"
#include "model/run_records.h"

namespace armorpen {

// energyDensityExact, energyDensity, normalEnergyDensityExact, normalEnergyDensity.
void computeEnergyDensity(const RunInputs& in, RunRecord& out);

// energyNblExact, energyNbl and, in the two nose-first modes above
// 45 degrees, energyRatio. With `kept`, the nose-first energy limit (which
// depends on the obliquity and the ballistic limit alone) is taken from it
// or worked out once into it.
void computeEnergyLimit(const RunInputs& in, RunRecord& out, KeptTerms* kept = nullptr);

}  // namespace armorpen

#endif
