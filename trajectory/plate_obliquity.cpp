#include <cmath>

#include <armorpen/trajectory.h>

#include "trajectory/portable_math.h"

namespace armorpen::trajectory {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180.0;

}  // namespace

// The shot travels along d = (cos f, 0, -sin f): forward along the line of
// fire and down. The struck face of a vertical plate square to the line of
// fire faces the gun, n = (-1, 0, 0); leaning its top back by i tilts the
// face up, n = (-cos i, 0, sin i); turning the plate about the vertical by
// h turns the face, n = (-cos i cos h, -cos i sin h, sin i). The obliquity
// is the angle between the path reversed and the normal: cos OB = -d . n.
// The angle is taken as atan2(|d x n|, -d . n), which keeps its digits at
// small angles where acos of the cosine would lose them.
double sideObliquity(double angleOfFall, double inclination, double horizontalAngle) {
  const double f = angleOfFall * kDegree;
  const double i = inclination * kDegree;
  const double h = horizontalAngle * kDegree;
  const double d[3] = {portable::cos(f), 0.0, -portable::sin(f)};
  const double n[3] = {-portable::cos(i) * portable::cos(h), -portable::cos(i) * portable::sin(h), portable::sin(i)};
  const double cross[3] = {d[1] * n[2] - d[2] * n[1], d[2] * n[0] - d[0] * n[2],
                           d[0] * n[1] - d[1] * n[0]};
  const double along = -(d[0] * n[0] + d[1] * n[1] + d[2] * n[2]);
  return portable::atan2(portable::hypot(cross[0], cross[1], cross[2]), along) / kDegree;
}

// A deck is a plate leaning back by 90 degrees: cos OB = sin f.
double deckObliquity(double angleOfFall) { return 90.0 - angleOfFall; }

}  // namespace armorpen::trajectory
