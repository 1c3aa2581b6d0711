#include <cassert>
#include <cmath>
#include <cstdint>

#include <boost/math/tools/minima.hpp>
#include <boost/math/tools/roots.hpp>

#include <armorpen/trajectory.h>

#include "trajectory/flight_model.h"

namespace armorpen::trajectory {
namespace {

// The elevation of a solved range is found to about 1e-11 of itself.
constexpr int kElevationBits = 36;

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
  // An elevation that reaches the range brackets the low-angle one with 0:
  // below the maximum the range rises with the elevation, and beyond it no
  // lower elevation's range has come back down. Twice the vacuum elevation
  // is tried first, then the elevation of the maximum.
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
  std::optional<Flight> last;
  const auto miss = [&](double elevation) {
    if (elevation <= 0.0) return -range;
    last = flyAt(elevation);
    if (!last) failed = true;
    return last ? last->range - range : 0.0;
  };
  std::uintmax_t iterations = 100;
  const auto bracket = boost::math::tools::toms748_solve(
      miss, 0.0, high, -range, reach->range - range,
      boost::math::tools::eps_tolerance<double>(kElevationBits), iterations);
  const double elevation = 0.5 * (bracket.first + bracket.second);
  if (!failed && !(last && last->elevation == elevation)) last = flyAt(elevation);
  if (failed || !last) {
    solution.reason = noDescentText();
    return solution;
  }
  solution.flight = last;
  return solution;
}

}  // namespace armorpen::trajectory
