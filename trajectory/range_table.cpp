/*
 * Reads a range table at ranges between its rows, and fits a form factor to the table's striking
 * velocities. A reading blends linearly between the two rows around the range, so it relies on
 * rows sorted by rising range. The fit is a one-dimensional minimisation: each trial factor
 * becomes a shot with its own solver, which is asked for the range of each row beyond the muzzle,
 * and the velocities are compared. The two share no state.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include <boost/math/tools/minima.hpp>

#include <armorpen/trajectory.h>

#include "trajectory/portable_math.h"

namespace armorpen::trajectory {
namespace {

double between(double a, double b, double t) { return a + t * (b - a); }

// A figure that either row lacks is left out, as one end alone cannot be blended.
std::optional<double> between(const std::optional<double>& a, const std::optional<double>& b,
                              double t) {
  if (!a || !b) return std::nullopt;
  return between(*a, *b, t);
}

}  // namespace

std::optional<RangeTableRow> interpolate(const RangeTable& table, double range) {
  const std::vector<RangeTableRow>& rows = table.rows;
  // Written as negations so that a NaN range is turned away too; nothing is extrapolated past the
  // end rows.
  if (rows.empty() || !(range >= rows.front().range) || !(range <= rows.back().range)) {
    return std::nullopt;
  }
  const auto above = std::lower_bound(
      rows.begin(), rows.end(), range,
      [](const RangeTableRow& row, double r) { return row.range < r; });
  // Returning an exact match here also disposes of the first row, so a row before `above` exists
  // from here on.
  if (above->range == range) return *above;
  const RangeTableRow& a = *(above - 1);
  const RangeTableRow& b = *above;
  // A range of 10,500 between rows at 10,000 and 12,000 gives t = 0.25. The divisor is above 0,
  // since a.range < range < b.range.
  const double t = (range - a.range) / (b.range - a.range);
  RangeTableRow row;
  row.range = range;
  row.strikingVelocity = between(a.strikingVelocity, b.strikingVelocity, t);
  row.angleOfFall = between(a.angleOfFall, b.angleOfFall, t);
  row.timeOfFlight = between(a.timeOfFlight, b.timeOfFlight, t);
  row.elevation = between(a.elevation, b.elevation, t);
  return row;
}

// The sum of squared velocity differences is minimised over the logarithm
// of the form factor (factors from 0.05 to 20), by Brent's method. A row
// past the reach of a factor counts as a difference of its whole velocity.
FormFactorFit fitFormFactor(const RangeTable& table, double muzzleVelocity, DragFunction drag,
                            double weight, double diameter, Tolerance tolerance) {
  FormFactorFit fit;
  std::vector<const RangeTableRow*> rows;
  for (const RangeTableRow& row : table.rows) {
    // At range 0 the solver returns the muzzle velocity whatever the drag, so such a row cannot
    // tell one factor from another.
    if (row.range > 0.0) rows.push_back(&row);
  }
  if (rows.empty()) {
    fit.reason = "the range table has no row beyond the muzzle";
    return fit;
  }
  struct Differences {
    double squares = 0;
    double largest = 0;
    double at = 0;
  };
  const auto differences = [&](double formFactor) {
    Shot shot;
    shot.muzzleVelocity = muzzleVelocity;
    shot.drag = drag;
    shot.ballisticCoefficient = ballisticCoefficient(weight, diameter, formFactor);
    // A solver keeps the ranges it has flown for one shot, so a new factor needs a new solver.
    RangeSolver solver(shot, tolerance);
    Differences d;
    for (const RangeTableRow* row : rows) {
      const RangeSolution solution = solver.solve(row->range);
      const double v = solution.flight ? solution.flight->strikingVelocity : 0.0;
      const double difference = std::fabs(v - row->strikingVelocity);
      d.squares += difference * difference;
      if (difference > d.largest) {
        d.largest = difference;
        d.at = row->range;
      }
    }
    return d;
  };
  std::uintmax_t iterations = 200;
  // In the logarithm equal ratios are equal steps: 0.05 and 20 lie equally far from a factor of 1.
  const auto best = boost::math::tools::brent_find_minima(
      [&](double logFactor) { return differences(portable::exp(logFactor)).squares; },
      portable::log(0.05), portable::log(20.0), 30, iterations);
  fit.formFactor = portable::exp(best.first);
  const Differences d = differences(fit.formFactor);
  fit.found = true;
  fit.ballisticCoefficient = ballisticCoefficient(weight, diameter, fit.formFactor);
  fit.rmsDifference = std::sqrt(d.squares / static_cast<double>(rows.size()));
  fit.largestDifference = d.largest;
  fit.largestAt = d.at;
  return fit;
}

}  // namespace armorpen::trajectory
