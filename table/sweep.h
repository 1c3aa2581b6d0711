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

// Fraction of a step by which a range may miss its end and still end on it.
inline constexpr double kEndTolerance = 1e-9;

struct SweepParse {
  std::vector<double> values;  // in the order written; duplicates are kept
  std::string error;           // empty when the text is a valid sweep
};

// Parses `text`. More than `maxValues` values is an error as well, so a
// range like 0:1e12:1 is refused before it is expanded.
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
