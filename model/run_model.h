#ifndef ARMORPEN_MODEL_RUN_MODEL_H
#define ARMORPEN_MODEL_RUN_MODEL_H

#include "model/coefficient_tables.h"
#include "model/kept_terms.h"
#include "model/run_records.h"

namespace armorpen {

// Runs every model step of one run after parameter entry: the ballistic
// limit, the nose-first limit and mode, the energy densities, the limit
// ratios, the energy limit, the exit results (cleared, then computed for a
// complete penetration) and obliquityRounded. The projectile and plate
// terms must already be derived (parameter entry does that). Fields that a
// step leaves alone in some runs (ratioStep, ratioStepFraction, energyRatio)
// keep the values of an earlier run, as they do in the dialogue.
//
// It is the two halves below, one after the other.
void computeRunResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// The steps whose results do not depend on the striking velocity: the
// ballistic limit, the nose-first limit, the energy densities, the
// nose-first ratio and obliquityRounded. They read only the derived terms and each other.
void computeVelocityFreeResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables);

// The rest, after computeVelocityFreeResults: vsRounded, the mode, the
// velocity ratio, the energy limit and the exit results. A record that holds
// the velocity-free results of the same other inputs may be reused for any
// striking velocity: the figures come out the same as from a fresh run.
// `kept` (optional) holds the velocity-free terms of these steps for the
// same other inputs, worked out as they are first needed.
void computeVelocityResults(const RunInputs& in, RunRecord& out, KeptTerms* kept = nullptr);

// A whole run from its inputs alone: derives the projectile and plate terms
// and then runs computeRunResults on fresh results.
RunRecord evaluateRun(const RunInputs& in, const CoefficientTables& tables);

// The same as evaluateRun for a sequence of runs: it keeps the velocity-free
// half of the last run and computes only the other half again when the next
// run differs from it in the striking velocity alone (a velocity sweep).
// Every figure is the one evaluateRun gives. One per thread.
class SweepRunner {
 public:
  const RunRecord& run(const RunInputs& in, const CoefficientTables& tables);

 private:
  bool holdsBase_ = false;
  RunInputs baseInputs_;  // the inputs of base_, striking velocity aside
  RunRecord base_;        // derived terms and velocity-free results
  KeptTerms kept_;        // the later steps' velocity-free terms
  RunRecord record_;      // the last run
};

}  // namespace armorpen

#endif
