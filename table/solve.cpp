#include "table/solve.h"

#include <cmath>

#include "model/entry_limits.h"
#include "model/exit_results.h"
#include "model/run_model.h"
#include "model/stored_value.h"

namespace armorpen::table {
namespace {

// The obliquity candidates are 0 to 80 degrees in tenths.
constexpr std::uint64_t kLastObliquityTenth = 800;

}  // namespace

float thousandths(std::uint64_t k) { return stored(static_cast<double>(k) / 1000.0); }
float tenths(std::uint64_t k) { return stored(static_cast<double>(k) / 10.0); }

ThicknessCandidates thicknessCandidates(float diameter) {
  ThicknessCandidates range;
  const double d = static_cast<double>(diameter);
  if (!(d > 0) || !std::isfinite(d)) return range;
  // Start from estimates of the two ends and move to the exact ones; the
  // test rises with k because thousandths(k) never falls.
  const double lowEstimate = std::ceil(static_cast<double>(kMinThicknessCalibres) * d * 1000.0);
  const double highEstimate = std::floor(kMaxTypedThicknessCalibres * d * 1000.0);
  // Beyond this no scan could finish anyway; the caller bounds the count.
  constexpr double kLargest = 1e15;
  if (highEstimate > kLargest) {
    range.first = 1;
    range.last = static_cast<std::uint64_t>(kLargest);
    return range;
  }
  std::uint64_t first = lowEstimate > 3 ? static_cast<std::uint64_t>(lowEstimate) - 2 : 1;
  std::uint64_t last = static_cast<std::uint64_t>(highEstimate) + 2;
  while (first <= last && !acceptsTypedThickness(thousandths(first), diameter)) ++first;
  while (last >= first && !acceptsTypedThickness(thousandths(last), diameter)) --last;
  range.first = first;
  range.last = last;
  return range;
}

Solution solveThickness(const RunInputs& in, const CoefficientTables& tables) {
  Solution solution;
  const ThicknessCandidates candidates = thicknessCandidates(in.diameter);
  RunInputs trial = in;
  for (std::uint64_t k = candidates.last;; --k) {
    const float typed = thousandths(k);
    trial.thickness = clampTypedThickness(typed, in.diameter);
    solution.results = evaluateRun(trial, tables);
    ++solution.evaluations;
    if (isCompletePenetration(solution.results)) {
      solution.value = typed;
      break;
    }
    if (k == candidates.first) break;
  }
  solution.inputs = trial;
  return solution;
}

Solution solveObliquity(const RunInputs& in, const CoefficientTables& tables) {
  Solution solution;
  RunInputs trial = in;
  for (std::uint64_t k = kLastObliquityTenth;; --k) {
    const float typed = tenths(k);
    trial.obliquity = clampObliquity(typed);
    solution.results = evaluateRun(trial, tables);
    ++solution.evaluations;
    if (isCompletePenetration(solution.results)) {
      solution.value = typed;
      break;
    }
    if (k == 0) break;
  }
  solution.inputs = trial;
  return solution;
}

}  // namespace armorpen::table
