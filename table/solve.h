#ifndef ARMORPEN_TABLE_SOLVE_H
#define ARMORPEN_TABLE_SOLVE_H

// Inverse solutions: the largest plate thickness, or the largest obliquity,
// that a shot still completely penetrates (rounded striking velocity at
// least the rounded Navy Ballistic Limit).
//
// Nothing is assumed about the shape of the limit along the searched input:
// it has steps where the thickness range or the obliquity table changes,
// and it need not rise everywhere. So the search is a scan of every
// candidate from the largest down; the first that penetrates is the answer,
// and every larger candidate has been evaluated and does not penetrate.
// Candidates are the whole thousandths of an inch (thickness) and the whole
// tenths of a degree (obliquity) that the entry accepts, each stored as the
// float that typing it would give, and clamped as the entry clamps it.

#include <cstdint>
#include <optional>

#include <armorpen/armorpen.h>
namespace armorpen::table {

// The candidate plates of one diameter: k / 1000 inches for k in
// [first, last]. Empty when no whole thousandth lies within the limits.
struct ThicknessCandidates {
  std::uint64_t first = 1;
  std::uint64_t last = 0;

  bool empty() const { return last < first; }
  std::uint64_t count() const { return empty() ? 0 : last - first + 1; }
};

ThicknessCandidates thicknessCandidates(float diameter);

// The most plates one solution for the thickness may scan (6000 candidates
// per inch of diameter): diameters above about 1666 inches are refused.
inline constexpr std::uint64_t kMaxThicknessScan = 10'000'000;

// The float that typing k thousandths of an inch (k tenths of a degree) gives.
float thousandths(std::uint64_t k);
float tenths(std::uint64_t k);

struct Solution {
  // The largest candidate that penetrates, as typed; empty when none does.
  std::optional<float> value;
  // The inputs as the model used them (model units) and their results in
  // the units asked for: at the solution, or at the smallest candidate when
  // there is none.
  RunInputs inputs;
  RunResults results;
  // Model runs the scan took.
  std::uint64_t evaluations = 0;
};

// `in` holds the other six inputs as the model uses them; its thickness is
// ignored. The diameter must have candidates. The results are in `units`.
Solution solveThickness(const RunInputs& in, UnitSystem units = UnitSystem::imperial);

// `in` holds the other six inputs; its obliquity is ignored.
Solution solveObliquity(const RunInputs& in, UnitSystem units = UnitSystem::imperial);

}  // namespace armorpen::table

#endif
