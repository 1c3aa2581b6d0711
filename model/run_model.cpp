#include "model/run_model.h"

#include "model/ballistic_limit.h"
#include "model/energy.h"
#include "model/exit_results.h"
#include "model/nose_first.h"
#include "model/stored_value.h"

namespace armorpen {

void computeRunResults(const RunInputs& in, RunRecord& out, const CoefficientTables& tables) {
  computeBallisticLimit(in, out, tables);
  computeNoseFirstLimit(in, out, tables);
  classifyPenetration(in, out);
  computeEnergyDensity(in, out);
  computeLimitRatios(in, out);
  computeEnergyLimit(in, out);
  clearExitResults(out);
  if (isCompletePenetration(out)) {
    computeExitAngles(in, out);
    computeRemainingVelocity(in, out);
  }
  out.obliquityRounded = roundedToTenths(in.obliquity);
}

RunRecord evaluateRun(const RunInputs& in, const CoefficientTables& tables) {
  RunRecord out;
  deriveProjectileTerms(in, out);
  derivePlateTerms(in, out);
  computeRunResults(in, out, tables);
  return out;
}

}  // namespace armorpen
