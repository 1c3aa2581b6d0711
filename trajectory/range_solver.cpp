#include <cassert>
#include <cmath>
#include <cstdint>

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
  if (const std::optional<Flight> quick = secantSolve(range)) {
    solution.flight = quick;
    return solution;
  }
  return bracketedSolve(range);
}

// The range is nearly proportional to the elevation at low angles: from
// the vacuum elevation, a step in proportion to the range missed, then
// secant steps. Each guess depends on the range alone, never on the ranges
// solved before, so a row's figures do not depend on which rows the same
// solver made first. None where the steps do not close in (near the
// maximum range, where the range stops rising): the bracketed search
// takes over.
std::optional<Flight> RangeSolver::secantSolve(double range) {
  const double closeEnough = kRangeTolerance * range;
  // The elevation as a function of the range, through the last three
  // points (the first is the gun itself: no elevation, no range), by
  // inverse quadratic interpolation.
  double e[3] = {0, 0, vacuumElevation(shot_.muzzleVelocity, range)};
  double r[3] = {0, 0, 0};
  int known = 1;  // points in e, r from the end: the origin is point 1
  e[1] = 0;
  r[1] = 0;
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
