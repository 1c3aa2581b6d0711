#include "solve.h"

#include <cmath>

#include "typed_value.h"

namespace armorpen::table {
namespace {

// The obliquity candidates are 0 to 80 degrees in tenths.
constexpr std::uint64_t kLastObliquityTenth = 800;

// The limits of a typed thickness in calibres, as the library states them;
// the ends found from them are then checked by the library itself.
constexpr double kMinCalibres = 0.001;
constexpr double kMaxTypedCalibres = 6.00001;

bool acceptsThickness(float thickness, float diameter) {
  RunInputs in;
  in.diameter = diameter;
  in.thickness = thickness;
  return checkInputs(in).accepted();
}

}  // namespace

float thousandths(std::uint64_t k) { return typedFloat(static_cast<double>(k) / 1000.0); }
float tenths(std::uint64_t k) { return typedFloat(static_cast<double>(k) / 10.0); }

ThicknessCandidates thicknessCandidates(float diameter) {
  ThicknessCandidates range;
  const double d = static_cast<double>(diameter);
  if (!(d > 0) || !std::isfinite(d)) return range;
  // Start from estimates of the two ends and move to the exact ones; the
  // test rises with k because thousandths(k) never falls.
  const double lowEstimate = std::ceil(kMinCalibres * d * 1000.0);
  const double highEstimate = std::floor(kMaxTypedCalibres * d * 1000.0);
  // Beyond this no scan could finish anyway; the caller bounds the count.
  constexpr double kLargest = 1e15;
  if (highEstimate > kLargest) {
    range.first = 1;
    range.last = static_cast<std::uint64_t>(kLargest);
    return range;
  }
  std::uint64_t first = lowEstimate > 3 ? static_cast<std::uint64_t>(lowEstimate) - 2 : 1;
  std::uint64_t last = static_cast<std::uint64_t>(highEstimate) + 2;
  while (first <= last && !acceptsThickness(thousandths(first), diameter)) ++first;
  while (last >= first && !acceptsThickness(thousandths(last), diameter)) --last;
  range.first = first;
  range.last = last;
  return range;
}

Solution solveThickness(const RunInputs& in) {
  Solution solution;
  const ThicknessCandidates candidates = thicknessCandidates(in.diameter);
  RunInputs trial = in;
  for (std::uint64_t k = candidates.last;; --k) {
    const float typed = thousandths(k);
    trial.thickness = typed;
    solution.results = evaluate(trial);
    ++solution.evaluations;
    if (solution.results.complete) {
      solution.value = typed;
      break;
    }
    if (k == candidates.first) break;
  }
  // The inputs as the model used them, clamps applied.
  solution.inputs = checkInputs(trial).inputs;
  return solution;
}

Solution solveObliquity(const RunInputs& in) {
  Solution solution;
  RunInputs trial = in;
  for (std::uint64_t k = kLastObliquityTenth;; --k) {
    const float typed = tenths(k);
    trial.obliquity = typed;
    solution.results = evaluate(trial);
    ++solution.evaluations;
    if (solution.results.complete) {
      solution.value = typed;
      break;
    }
    if (k == 0) break;
  }
  // The inputs as the model used them, clamps applied.
  solution.inputs = checkInputs(trial).inputs;
  return solution;
}

}  // namespace armorpen::table
