#include <cassert>
#include <cmath>
#include <cstdint>
#include <vector>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include <armorpen/trajectory.h>

#include "trajectory/flight_model.h"

namespace armorpen::trajectory {
namespace {

// A range is reached when the trajectory comes down within this fraction
// of it (6 hundredths of a yard at 30,000 yards): about the integration's
// own error, below which the range no longer follows the elevation
// smoothly, and far inside any printed figure (the striking velocity moves
// by less than 0.005 ft/s for it).
constexpr double kRangeTolerance = 2e-6;
// The secant steps stay below this elevation and give up after so many.
constexpr double kSecantLimit = 30.0;
constexpr int kSecantSteps = 12;

std::string noDescentText() {
  return "the trajectory does not come down within " + std::to_string(kMaxSteps) +
         " integration steps";
}

}  // namespace

std::string beyondMaximumText(double maximumRange, std::string_view unit) {
  return "range beyond the maximum range of " + std::to_string(std::llround(std::floor(maximumRange))) +
         " " + std::string(unit);
}

RangeSolver::RangeSolver(const Shot& shot, Tolerance tolerance)
    : shot_(shot), tolerance_(tolerance) {}

std::optional<Flight> RangeSolver::flyAt(double elevation) {
  ++flights_;
  return fly(shot_, elevation, tolerance_);
}

// The range rises with the elevation up to the maximum and falls beyond it;
// the maximum is found by Brent's method on the range itself.
void RangeSolver::findMaximum() {
  if (maximumKnown_ || maximumFailed_) return;
  bool failed = false;
  const auto shortfall = [&](double elevation) {
    const std::optional<Flight> flight = flyAt(elevation);
    if (!flight) failed = true;
    return flight ? -flight->range : 0.0;
  };
  std::uintmax_t iterations = 200;
  const auto best = boost::math::tools::brent_find_minima(shortfall, 1.0, 89.0, 40, iterations);
  const std::optional<Flight> flight = failed ? std::nullopt : flyAt(best.first);
  if (!flight) {
    maximumFailed_ = true;
    return;
  }
  maximum_ = *flight;
  maximumKnown_ = true;
}

double RangeSolver::maximumRange() {
  findMaximum();
  return maximumKnown_ ? maximum_.range : 0.0;
}

double RangeSolver::maximumRangeElevation() {
  findMaximum();
  return maximumKnown_ ? maximum_.elevation : 0.0;
}

RangeSolution RangeSolver::solve(double range) {
  assert(range >= 0.0);
  RangeSolution solution;
  if (range == 0.0) {
    Flight muzzle;
    muzzle.strikingVelocity = shot_.muzzleVelocity;
    solution.flight = muzzle;
    return solution;
  }
  if (maximumKnown_ && maximum_.range < range) {
    solution.maximumRange = maximum_.range;
    solution.reason = beyondMaximumText(maximum_.range, "yards");
    return solution;
  }
  if (const std::optional<Start> start = gridStart(range)) {
    if (const std::optional<Flight> quick = secantSolve(range, *start)) {
      solution.flight = quick;
      return solution;
    }
  }
  // From the gun and the vacuum elevation.
  Start start;
  start.e[2] = vacuumElevation(shot_.muzzleVelocity, range);
  if (const std::optional<Flight> quick = secantSolve(range, start)) {
    solution.flight = quick;
    return solution;
  }
  return bracketedSolve(range);
}

namespace {

// A first guess of the elevation interpolates the ranges of fixed
// elevations, 15 percent apart from a hundredth of a degree up to the
// secant limit, flown once for the solver as ranges need them; the
// interpolation needs only the few around a range, so a sweep of many
// ranges flies them once and one range alone a few more times than it
// solves.
constexpr double kGridFirst = 0.01;
constexpr double kGridRatio = 1.15;

// The fixed elevations, rising, all below the secant limit.
const std::vector<double>& gridElevations() {
  static const std::vector<double> elevations = [] {
    std::vector<double> e;
    for (double next = kGridFirst; next < kSecantLimit; next *= kGridRatio) e.push_back(next);
    return e;
  }();
  return elevations;
}

double gridElevation(std::size_t index) { return gridElevations()[index]; }

std::size_t gridCount() { return gridElevations().size(); }

}  // namespace

double RangeSolver::gridRange(std::size_t index) {
  if (gridRanges_.empty()) gridRanges_.assign(gridCount(), std::nan(""));
  assert(index < gridRanges_.size());
  double& range = gridRanges_[index];
  if (std::isnan(range)) {
    const std::optional<Flight> flight = flyAt(gridElevation(index));
    range = flight ? flight->range : 0.0;
  }
  return range;
}

// From the fixed elevations whose ranges bracket `range`, and one more on
// either side where the range still rises there, the elevation by
// Lagrange interpolation in the range (the gun itself the point below the
// first). None beyond the last, or where the ranges stop rising (near the
// maximum range), or a trajectory does not come down.
std::optional<RangeSolver::Start> RangeSolver::gridStart(double range) {
  const long count = static_cast<long>(gridCount());
  const auto at = [&](long index, double& elevation, double& reached) {
    if (index < 0) {
      elevation = reached = 0.0;
      return true;
    }
    elevation = gridElevation(static_cast<std::size_t>(index));
    reached = gridRange(static_cast<std::size_t>(index));
    return reached > 0.0;
  };
  // A shot with drag falls short of its vacuum range: the bracket lies at
  // or above the vacuum elevation's. The range of the fixed elevation there
  // scaled up to the range in proportion (still short, the elevation
  // rising faster than the range) starts the search closer; the bracket
  // found is the same from any start.
  const auto indexBelow = [&](double elevation) {
    long index = -1;
    while (index + 2 < count && gridElevation(static_cast<std::size_t>(index + 1)) <= elevation) ++index;
    return index;
  };
  long below = indexBelow(vacuumElevation(shot_.muzzleVelocity, range));
  if (below >= 0) {
    const double reached = gridRange(static_cast<std::size_t>(below));
    if (reached > 0.0 && reached < range) {
      below = indexBelow(gridElevation(static_cast<std::size_t>(below)) * range / reached);
    }
  }
  double e[4], r[4];
  for (long steps = 0;; ++steps) {
    if (steps > count || !at(below, e[1], r[1]) || !at(below + 1, e[2], r[2])) return std::nullopt;
    if (!(r[2] > r[1])) return std::nullopt;
    if (range < r[1]) {
      --below;
    } else if (range >= r[2]) {
      if (below + 2 >= count) return std::nullopt;
      ++below;
    } else {
      break;
    }
  }
  // The neighbours, where they carry the rise on.
  std::size_t first = 1, last = 3;
  if (below - 1 >= -1 && at(below - 1, e[0], r[0]) && r[0] < r[1]) first = 0;
  if (below + 2 < count && at(below + 2, e[3], r[3]) && r[3] > r[2]) last = 4;
  double guess = 0.0;
  for (std::size_t i = first; i < last; ++i) {
    double weight = e[i];
    for (std::size_t j = first; j < last; ++j) {
      if (j != i) weight *= (range - r[j]) / (r[i] - r[j]);
    }
    guess += weight;
  }
  Start start;
  start.e[0] = e[1];
  start.r[0] = r[1];
  start.e[1] = e[2];
  start.r[1] = r[2];
  start.e[2] = guess;
  start.known = 2;
  return start;
}

// Secant steps from the start, through the last three points by inverse
// quadratic interpolation (the first step, from the gun and one point, in
// proportion to the range missed). Each guess depends on the range and the
// fixed elevations alone, never on the ranges solved before, so a row's
// figures do not depend on which rows the same solver made first. None
// where the steps do not close in (near the maximum range, where the range
// stops rising): the bracketed search takes over.
std::optional<Flight> RangeSolver::secantSolve(double range, const Start& start) {
  const double closeEnough = kRangeTolerance * range;
  double e[3] = {start.e[0], start.e[1], start.e[2]};
  double r[3] = {start.r[0], start.r[1], start.r[2]};
  int known = start.known;
  for (int i = 0; i < kSecantSteps; ++i) {
    const double next = e[2];
    if (!(next > 0 && next < kSecantLimit)) return std::nullopt;
    std::optional<Flight> flight = flyAt(next);
    if (!flight) return std::nullopt;
    r[2] = flight->range;
    // Still on the rising side of the range, where the low-angle
    // elevation lies.
    if (!(r[2] > r[1]) || !(e[2] > e[1])) {
      if (!(r[2] < r[1] && e[2] < e[1])) return std::nullopt;
    }
    if (std::fabs(r[2] - range) <= closeEnough) return flight;
    ++known;
    double guess;
    if (known >= 3 && r[0] != r[1] && r[0] != r[2] && r[1] != r[2]) {
      guess = e[0] * (range - r[1]) * (range - r[2]) / ((r[0] - r[1]) * (r[0] - r[2])) +
              e[1] * (range - r[0]) * (range - r[2]) / ((r[1] - r[0]) * (r[1] - r[2])) +
              e[2] * (range - r[0]) * (range - r[1]) / ((r[2] - r[0]) * (r[2] - r[1]));
    } else {
      guess = e[1] + (range - r[1]) * (e[2] - e[1]) / (r[2] - r[1]);
    }
    e[0] = e[1];
    r[0] = r[1];
    e[1] = e[2];
    r[1] = r[2];
    e[2] = guess;
  }
  return std::nullopt;
}

// An elevation that reaches the range brackets the low-angle one with 0:
// below the maximum the range rises with the elevation, and beyond it no
// lower elevation's range has come back down. Twice the vacuum elevation
// is tried first, then the elevation of the maximum.
RangeSolution RangeSolver::bracketedSolve(double range) {
  RangeSolution solution;
  double high = std::min(2.0 * vacuumElevation(shot_.muzzleVelocity, range) + 0.01, 45.0);
  std::optional<Flight> reach = flyAt(high);
  if (!reach) {
    solution.reason = noDescentText();
    return solution;
  }
  if (reach->range < range) {
    findMaximum();
    if (!maximumKnown_) {
      solution.reason = noDescentText();
      return solution;
    }
    if (maximum_.range < range) {
      solution.maximumRange = maximum_.range;
      solution.reason = beyondMaximumText(maximum_.range, "yards");
      return solution;
    }
    high = maximum_.elevation;
    reach = maximum_;
  }
  if (reach->range == range) {
    solution.flight = reach;
    return solution;
  }
  bool failed = false;
  std::optional<Flight> best;
  const auto miss = [&](double elevation) {
    if (elevation <= 0.0) return -range;
    const std::optional<Flight> flight = flyAt(elevation);
    if (!flight) {
      failed = true;
      return 0.0;
    }
    if (!best || std::fabs(flight->range - range) < std::fabs(best->range - range)) best = flight;
    return flight->range - range;
  };
  // Done when the range is as close as the secant steps bring it.
  const auto done = [&](double low, double high) {
    return failed || (best && std::fabs(best->range - range) <= kRangeTolerance * range) ||
           high - low <= 1e-10 * high;
  };
  std::uintmax_t iterations = 100;
  boost::math::tools::toms748_solve(miss, 0.0, high, -range, reach->range - range, done, iterations);
  if (failed || !best) {
    solution.reason = noDescentText();
    return solution;
  }
  solution.flight = best;
  return solution;
}

}  // namespace armorpen::trajectory
