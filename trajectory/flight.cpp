#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <boost/math/tools/roots.hpp>
#include <boost/numeric/odeint.hpp>

#include <armorpen/trajectory.h>

#include "trajectory/flight_model.h"

namespace armorpen::trajectory {
namespace {

namespace odeint = boost::numeric::odeint;

// x, y (metres, along the line of fire and up) and their velocities (m/s).
using State = std::array<double, 4>;

// The equations of motion of a point mass under gravity and drag. The drag
// deceleration of a shot of ballistic coefficient C (kg/m^2) is
//   a = pi / 8 * rho * v^2 * Cd(M) / C,
// against its velocity, with rho and the speed of sound of the standard
// atmosphere at its height and Cd the drag function at its Mach number.
struct Motion {
  DragFunction drag;
  double perCoefficient;  // pi / (8 C), m^2/kg; 0 in a vacuum
  // Where the last drag coefficient was found in its table: the Mach
  // number changes little from one evaluation to the next.
  std::size_t* dragHint;

  void operator()(const State& s, State& ds, double /*t*/) const {
    ds[0] = s[2];
    ds[1] = s[3];
    if (perCoefficient == 0.0) {
      ds[2] = 0.0;
      ds[3] = -kGravity;
      return;
    }
    const Air air = airForFlight(s[1]);
    const double v = std::sqrt(s[2] * s[2] + s[3] * s[3]);
    const double k = perCoefficient * air.density * v * dragCoefficient(drag, v / air.speedOfSound, *dragHint);
    ds[2] = -k * s[2];
    ds[3] = -k * s[3] - kGravity;
  }
};

// Where in [t0, t1] the component `index` of the dense output reaches 0,
// given that it is at least 0 at t0 and at most 0 at t1.
template <class Stepper>
double crossing(const Stepper& stepper, std::size_t index, double t0, double t1) {
  State s;
  const auto value = [&](double t) {
    stepper.calc_state(t, s);
    return s[index];
  };
  std::uintmax_t iterations = 100;
  const auto bracket = boost::math::tools::toms748_solve(
      value, t0, t1, boost::math::tools::eps_tolerance<double>(50), iterations);
  return 0.5 * (bracket.first + bracket.second);
}

}  // namespace

double ballisticCoefficient(double weightPounds, double diameterInches, double formFactor) {
  return weightPounds / (formFactor * diameterInches * diameterInches);
}

double vacuumElevation(double muzzleVelocity, double range) {
  const double v = muzzleVelocity * kMetresPerFoot;
  const double s = kGravity * range * kMetresPerYard / (v * v);
  if (!(s < 1.0)) return 45.0;
  return 0.5 * std::asin(s) / kDegree;
}

std::optional<Flight> fly(const Shot& shot, double elevation, Tolerance tolerance) {
  const double v0 = shot.muzzleVelocity * kMetresPerFoot;
  const double e = elevation * kDegree;
  std::size_t dragHint = 0;
  const Motion motion{shot.drag,
                      shot.withDrag ? kPi / (8.0 * shot.ballisticCoefficient *
                                             kKgPerSquareMetrePerLbPerSquareInch)
                                    : 0.0,
                      &dragHint};
  auto stepper = odeint::make_dense_output(tolerance.absolute * kMetresPerFoot, tolerance.relative,
                                           odeint::runge_kutta_dopri5<State>());
  // A first step of a hundredth of the time to the top of a vacuum path;
  // the stepper sizes the later ones.
  const double firstStep = 0.01 * std::max(v0 * std::sin(e) / kGravity, 1e-3);
  stepper.initialize(State{0.0, 0.0, v0 * std::cos(e), v0 * std::sin(e)}, 0.0, firstStep);

  Flight flight;
  flight.elevation = elevation;
  bool topFound = false;
  double topTime = 0.0;
  for (int step = 1; step <= kMaxSteps; ++step) {
    const auto [t0, t1] = stepper.do_step(motion);
    const State& s = stepper.current_state();
    if (!topFound && s[3] <= 0.0) {
      State top;
      topTime = crossing(stepper, 3, t0, t1);
      stepper.calc_state(topTime, top);
      flight.maxOrdinate = top[1] / kMetresPerFoot;
      topFound = true;
    }
    if (topFound && s[1] <= 0.0) {
      // Above the ground from the top on.
      const double t = crossing(stepper, 1, std::max(t0, topTime), t1);
      State fall;
      stepper.calc_state(t, fall);
      flight.range = fall[0] / kMetresPerYard;
      flight.timeOfFlight = t;
      flight.angleOfFall = std::atan2(-fall[3], fall[2]) / kDegree;
      flight.strikingVelocity = std::hypot(fall[2], fall[3]) / kMetresPerFoot;
      flight.steps = step;
      return flight;
    }
  }
  return std::nullopt;
}

}  // namespace armorpen::trajectory
