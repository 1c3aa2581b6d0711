// Inverse solutions (armorpen.h): scans of the candidate plates and
// obliquities from the largest down.

#include <cmath>

#include <armorpen/armorpen.h>

namespace armorpen {
namespace {

// The obliquity candidates are the tenths of a degree from 0 to the
// largest obliquity.
constexpr std::uint64_t kLastObliquityTenth =
    static_cast<std::uint64_t>(inputOf(InputField::obliquity).upper.value * 10.0);
static_assert(kLastObliquityTenth == 800);

// The limits of a typed thickness in calibres, as the library states them;
// the ends found from them are then checked by the library itself.
constexpr double kMinCalibres = inputOf(InputField::thickness).lower.value;
constexpr double kMaxTypedCalibres = inputOf(InputField::thickness).upper.value;
static_assert(inputOf(InputField::thickness).inCalibres);

bool acceptsThickness(float thickness, float diameter) {
  RunInputs in;
  in.diameter = diameter;
  in.thickness = thickness;
  return checkInputs(in).accepted();
}

// Runs the candidates k = last, last - 1, ..., first of one input, which
// `place` types into the trial inputs and returns, and stops at the first
// that completely penetrates: the largest, since the limit is not monotone
// everywhere and so cannot be bisected. No candidates (last below first)
// give an empty solution.
template <typename Place>
Solution scanDown(const RunInputs& in, UnitSystem units, std::uint64_t first, std::uint64_t last,
                  Place place) {
  Solution solution;
  solution.inputs = in;
  if (last < first) return solution;
  RunInputs trial = in;
  for (std::uint64_t k = last;; --k) {
    const float typed = place(trial, k);
    solution.results = evaluate(trial, units);
    ++solution.evaluations;
    if (solution.results.complete) {
      solution.value = typed;
      break;
    }
    if (k == first) break;
  }
  // The inputs as the model used them, clamps applied.
  solution.inputs = checkInputs(trial).inputs;
  return solution;
}

}  // namespace

float thicknessCandidate(std::uint64_t k) { return storedFloat(static_cast<double>(k) / 1000.0); }
float obliquityCandidate(std::uint64_t k) { return storedFloat(static_cast<double>(k) / 10.0); }

ThicknessCandidates thicknessCandidates(float diameter) {
  ThicknessCandidates range;
  const double d = static_cast<double>(diameter);
  if (!(d > 0) || !std::isfinite(d)) return range;
  // Start from estimates of the two ends and move to the exact ones; the
  // test rises with k because thicknessCandidate(k) never falls.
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
  while (first <= last && !acceptsThickness(thicknessCandidate(first), diameter)) ++first;
  while (last >= first && !acceptsThickness(thicknessCandidate(last), diameter)) --last;
  range.first = first;
  range.last = last;
  return range;
}

Solution solveThickness(const RunInputs& in, UnitSystem units) {
  const ThicknessCandidates candidates = thicknessCandidates(in.diameter);
  return scanDown(in, units, candidates.first, candidates.last, [](RunInputs& trial, std::uint64_t k) {
    return trial.thickness = thicknessCandidate(k);
  });
}

Solution solveObliquity(const RunInputs& in, UnitSystem units) {
  return scanDown(in, units, 0, kLastObliquityTenth, [](RunInputs& trial, std::uint64_t k) {
    return trial.obliquity = obliquityCandidate(k);
  });
}

}  // namespace armorpen
