// The thickest plate defeated at each striking velocity (armorpen.h): one
// run per candidate plate, then the model's test of a complete penetration
// for each velocity against each plate's limit.

#include <armorpen/armorpen.h>

#include <algorithm>
#include <cmath>

#include "model/exit_results.h"
#include "model/run_records.h"

namespace armorpen {
namespace {

// The run of `in` with one input replaced, or nothing when the entry
// refuses the value.
std::optional<RunResults> runWith(RunEvaluator& runs, RunInputs in, float RunInputs::*field,
                                  float value) {
  in.*field = value;
  RunResults results;
  if (!runs.run(in, results)) return std::nullopt;
  return results;
}

}  // namespace

std::vector<DefeatedPlate> thickestPlatesDefeated(const RunInputs& in,
                                                  const std::vector<float>& velocities,
                                                  double step, UnitSystem units) {
  const InputDescriptor& plate = inputOf(InputField::thickness);
  struct Candidate {
    float typed;
    float nbl;
  };
  std::vector<Candidate> candidates;
  RunEvaluator runs;
  const double d = static_cast<double>(in.diameter);
  if (d > 0 && std::isfinite(d) && step >= 1 && step <= 1e6) {
    // The limits of the entry in calibres, with one step of slack at each
    // end: the check decides.
    const double first = std::max(1.0, std::floor(plate.lower.value * d * 1000.0 / step) - 1.0);
    const double last = std::ceil(plate.upper.value * d * 1000.0 / step) + 1.0;
    if (last - first < 2e6) {
      for (double k = first; k <= last; k += 1.0) {
        const float thickness = storedFloat(k * step / 1000.0);
        if (const std::optional<RunResults> run = runWith(runs, in, plate.member, thickness)) {
          candidates.push_back({thickness, run->nbl});
        }
      }
    }
  }
  std::vector<DefeatedPlate> curve;
  if (candidates.empty()) return curve;
  for (float vs : velocities) {
    const std::optional<RunResults> atVelocity = runWith(runs, in, &RunInputs::strikingVelocity, vs);
    if (!atVelocity) continue;
    DefeatedPlate point{vs, std::nullopt};
    for (auto it = candidates.rbegin(); it != candidates.rend(); ++it) {
      RunRecord run;
      run.vsRounded = atVelocity->vsRounded;
      run.nbl = it->nbl;
      if (isCompletePenetration(run)) {
        point.thickness = shownFigure(kSolvedThickness, it->typed, units);
        break;
      }
    }
    curve.push_back(point);
  }
  return curve;
}

}  // namespace armorpen
