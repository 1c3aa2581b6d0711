#ifndef ARMORPEN_TRAJECTORY_DENSE_STEPPER_H
#define ARMORPEN_TRAJECTORY_DENSE_STEPPER_H

// The integrator of the trajectories: Odeint's Dormand-Prince stepper with
// dense output, its step sizes chosen as Odeint's own controller chooses
// them but with the portable pow, so that every build takes the same steps.

#include <algorithm>
#include <array>

#include <boost/numeric/odeint.hpp>

#include "trajectory/portable_math.h"

namespace armorpen::trajectory {

namespace odeint = boost::numeric::odeint;

// x, y (metres, along the line of fire and up) and their velocities (m/s).
using State = std::array<double, 4>;

// Shrinks a rejected step by (error)^(-1/(q-1)), at most to a fifth, and
// grows an accepted one by 0.9 (error)^(-1/p) when the error is below half
// the tolerance, at most five times: q and p the orders of the error
// estimate and of the stepper.
class PortableStepAdjuster : public odeint::default_step_adjuster<double, double> {
 public:
  using odeint::default_step_adjuster<double, double>::default_step_adjuster;

  double decrease_step(double dt, double error, int errorOrder) const {
    dt *= std::max(0.9 * portable::pow(error, -1.0 / (errorOrder - 1)), 0.2);
    if (m_max_dt != 0.0) dt = odeint::detail::min_abs(dt, m_max_dt);
    return dt;
  }

  double increase_step(double dt, double error, int stepperOrder) const {
    if (error < 0.5) {
      // 5^-p as pow gives it: 5^p is exact and so is its correctly
      // rounded reciprocal.
      double fifths = 1.0;
      for (int i = 0; i < stepperOrder; ++i) fifths *= 5.0;
      error = std::max(1.0 / fifths, error);
      dt *= 0.9 * portable::pow(error, -1.0 / stepperOrder);
      if (m_max_dt != 0.0) dt = odeint::detail::min_abs(dt, m_max_dt);
    }
    return dt;
  }
};

using Dopri5 = odeint::runge_kutta_dopri5<State>;
using ControlledStepper =
    odeint::controlled_runge_kutta<Dopri5,
                                   odeint::default_error_checker<double, Dopri5::algebra_type,
                                                                 Dopri5::operations_type>,
                                   PortableStepAdjuster>;
using DenseStepper = odeint::dense_output_runge_kutta<ControlledStepper>;

// The stepper for absolute and relative error tolerances per step.
inline DenseStepper makeDenseStepper(double absolute, double relative) {
  return DenseStepper(ControlledStepper(ControlledStepper::error_checker_type(absolute, relative),
                                        PortableStepAdjuster(), Dopri5()));
}

}  // namespace armorpen::trajectory

#endif
