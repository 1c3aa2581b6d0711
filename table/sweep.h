#ifndef ARMORPEN_TABLE_SWEEP_H
#define ARMORPEN_TABLE_SWEEP_H

// The values one option of armorpen-table runs through.
//
// A sweep is a comma-separated list of items; each item is a single number
// or a range start:end:step. A range holds the points start + i * step for
// i = 0, 1, ... as long as they do not pass the end. Each point is computed
// from start and i directly, never by adding the step again and again, so
// 0:1:0.1 gives exactly the doubles nearest to 0.1 * i and no drift.
// The end belongs to the range when the step lands on it: when the last
// point falls short of the end by less than kEndTolerance steps it is taken
// as the end itself (0:0.3:0.1 ends on 0.3, not on 0.30000000000000004),
// and a point that would pass the end by less than that counts as landing
// on it. The step must be greater than 0 and the end not below the start.
// Blanks around numbers are ignored.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace armorpen::table {

// One finite decimal number (optional sign, digits, point, exponent),
// blanks around it ignored. Sets `error` and returns false for anything else.
bool parseNumber(std::string_view text, double& value, std::string& error);

// Fraction of a step by which a range may miss its end and still end on it.
inline constexpr double kEndTolerance = 1e-9;

// One item of a sweep: a single number (count 1, start only) or a range.
struct SweepItem {
  double start = 0;
  double end = 0;
  double step = 0;
  std::uint64_t count = 1;
};

// The values of a sweep, in the order written, duplicates kept. The values
// of a range are computed when asked for, so a sweep of any length takes
// the room of its items only.
class Sweep {
 public:
  Sweep() = default;
  explicit Sweep(double single) { add(SweepItem{single, single, 0, 1}); }

  void add(const SweepItem& item);
  std::uint64_t size() const { return size_; }
  // Value i, 0 <= i < size().
  double at(std::uint64_t i) const;
  const std::vector<SweepItem>& items() const { return items_; }

 private:
  std::vector<SweepItem> items_;
  std::vector<std::uint64_t> ends_;  // values up to and including each item
  std::uint64_t size_ = 0;
};

struct SweepParse {
  Sweep sweep;
  std::string error;  // empty when the text is a valid sweep
};

// Parses `text`. More than `maxValues` values is an error as well.
SweepParse parseSweep(std::string_view text, std::uint64_t maxValues);

// Number of points of the range start:end:step (step > 0, end >= start),
// as parseSweep expands it; saturates at UINT64_MAX.
std::uint64_t rangePointCount(double start, double end, double step);

// Point i of that range (the end itself for the last point when the step
// lands on it).
double rangePoint(double start, double end, double step, std::uint64_t i,
                  std::uint64_t count);

}  // namespace armorpen::table

#endif
