#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <boost/math/tools/roots.hpp>

#include <armorpen/trajectory.h>

#include "trajectory/dense_stepper.h"
#include "trajectory/flight_model.h"
#include "trajectory/portable_math.h"

namespace armorpen::trajectory {
namespace {

// The equations of motion of a point mass under gravity and drag. The drag
// deceleration of a shot of ballistic coefficient C (kg/m^2) is
//   a = pi / 8 * rho * v^2 * Cd(M) / C,
// against its velocity, with rho and the speed of sound of the standard
// atmosphere at its height and Cd the drag function at its Mach number.
// Cd is taken from one piece of the drag function, where it is linear in
// the Mach number (and carried on linearly beyond it): the flight starts
// the integration again where the shot passes into the next piece, so the
// stepper never steps across a corner of the drag function, which would
// cost it rejected steps and accuracy.
struct Motion {
  double perCoefficient;  // pi / (8 C), m^2/kg; 0 in a vacuum
  const DragPiece* piece;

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
    const double k = perCoefficient * air.density * v * piece->at(v / air.speedOfSound);
    ds[2] = -k * s[2];
    ds[3] = -k * s[3] - kGravity;
  }
};

// A corner of the drag function is placed to this many binary digits of
// the time: far closer than the striking velocity needs (an error of d in
// the Mach number at a corner moves it by about d squared), and found in a
// few looks at the dense output.
constexpr int kEdgeBits = 30;

double machOf(const State& s) { return std::sqrt(s[2] * s[2] + s[3] * s[3]) / speedOfSoundForFlight(s[1]); }

// Where in [t0, t1] `value` reaches 0, to `bits` binary digits of the
// time, given that it changes sign there (or is 0 at an end).
template <class Value>
double crossingOf(const Value& value, double t0, double t1, int bits) {
  std::uintmax_t iterations = 100;
  const auto bracket = boost::math::tools::toms748_solve(
      value, t0, t1, boost::math::tools::eps_tolerance<double>(bits), iterations);
  return 0.5 * (bracket.first + bracket.second);
}

// Where in [t0, t1] the component `index` of the dense output reaches 0,
// given that it is at least 0 at t0 and at most 0 at t1.
template <class Stepper>
double crossing(const Stepper& stepper, std::size_t index, double t0, double t1) {
  State s;
  return crossingOf(
      [&](double t) {
        stepper.calc_state(t, s);
        return s[index];
      },
      t0, t1, 50);
}

}  // namespace

double ballisticCoefficient(double weightPounds, double diameterInches, double formFactor) {
  return weightPounds / (formFactor * diameterInches * diameterInches);
}

double vacuumElevation(double muzzleVelocity, double range) {
  const double v = muzzleVelocity * kMetresPerFoot;
  const double s = kGravity * range * kMetresPerYard / (v * v);
  if (!(s < 1.0)) return 45.0;
  return 0.5 * portable::asin(s) / kDegree;
}

std::optional<Flight> fly(const Shot& shot, double elevation, Tolerance tolerance) {
  const double v0 = shot.muzzleVelocity * kMetresPerFoot;
  const double e = elevation * kDegree;
  const State start{0.0, 0.0, v0 * portable::cos(e), v0 * portable::sin(e)};
  DragPiece piece = dragPiece(shot.drag, dragPieceIndex(shot.drag, machOf(start)));
  const Motion motion{shot.withDrag ? kPi / (8.0 * shot.ballisticCoefficient *
                                             kKgPerSquareMetrePerLbPerSquareInch)
                                    : 0.0,
                      &piece};
  auto stepper = makeDenseStepper(tolerance.absolute * kMetresPerFoot, tolerance.relative);
  // A first step of a hundredth of the time to the top of a vacuum path;
  // the stepper sizes the later ones.
  const double firstStep = 0.01 * std::max(v0 * portable::sin(e) / kGravity, 1e-3);
  stepper.initialize(start, 0.0, firstStep);

  Flight flight;
  flight.elevation = elevation;
  bool topFound = false;
  double topTime = 0.0;
  for (int step = 1; step <= kMaxSteps; ++step) {
    const auto [t0, t1] = stepper.do_step(motion);
    // The step ends where the shot leaves the drag function's piece, if
    // it does; the rest of it is flown again with the next piece.
    double end = t1;
    State s = stepper.current_state();
    std::size_t next = piece.index;
    if (motion.perCoefficient != 0.0) {
      const double mach = machOf(s);
      if (mach < piece.from || mach > piece.to) {
        const bool slower = mach < piece.from;
        const double edge = slower ? piece.from : piece.to;
        State within;
        stepper.calc_state(t0, within);
        const double before = machOf(within) - edge;
        if (before != 0.0 && (before > 0.0) == slower) {
          end = crossingOf(
              [&](double t) {
                State at;
                stepper.calc_state(t, at);
                return machOf(at) - edge;
              },
              t0, t1, kEdgeBits);
          stepper.calc_state(end, s);
          next = slower ? piece.index - 1 : piece.index + 1;
        } else {
          // Starting on the edge itself and back over it at once: the
          // piece the step ended in goes on from here.
          next = dragPieceIndex(shot.drag, mach);
        }
      }
    }
    if (!topFound && s[3] <= 0.0) {
      State top;
      topTime = crossing(stepper, 3, t0, end);
      stepper.calc_state(topTime, top);
      flight.maxOrdinate = top[1] / kMetresPerFoot;
      topFound = true;
    }
    if (topFound && s[1] <= 0.0) {
      // Above the ground from the top on.
      const double t = crossing(stepper, 1, std::max(t0, topTime), end);
      State fall;
      stepper.calc_state(t, fall);
      flight.range = fall[0] / kMetresPerYard;
      flight.timeOfFlight = t;
      flight.angleOfFall = portable::atan2(-fall[3], fall[2]) / kDegree;
      flight.strikingVelocity = portable::hypot(fall[2], fall[3]) / kMetresPerFoot;
      flight.steps = step;
      return flight;
    }
    if (next != piece.index) {
      piece = dragPiece(shot.drag, next);
      if (end != t1) stepper.initialize(s, end, stepper.current_time_step());
    }
  }
  return std::nullopt;
}

}  // namespace armorpen::trajectory
