#ifndef ARMORPEN_TRAJECTORY_PORTABLE_MATH_H
#define ARMORPEN_TRAJECTORY_PORTABLE_MATH_H

// Elementary functions that give the same bits on every build. The C
// libraries' exp, sin, pow and the rest differ in the last bit for some
// arguments from one library to the next, and a trajectory integrated
// through them takes a different step sequence, so a figure at a rounding
// boundary prints differently. These use only +, -, *, /, sqrt and exact
// operations (ldexp, frexp, floor, bit manipulation), which IEEE 754 rounds
// the same everywhere; all within about one unit in the last place.

namespace armorpen::trajectory::portable {

double exp(double x);
// The natural logarithm; NaN below 0, -inf at 0.
double log(double x);
// x to the power y for x >= 0 (NaN for a negative base). Within 1 ulp
// while |y ln x| <= 64 (the trajectory's are below 20); beyond, the error
// grows by about an ulp for each further 64.
double pow(double x, double y);
// sin and cos of |x| up to kLargestAngle radians.
double sin(double x);
double cos(double x);
double asin(double x);
double atan(double x);
double atan2(double y, double x);
// The length of a vector whose components lie within kHypotRange (or are
// 0): the sum of squares neither overflows nor loses digits there.
double hypot(double x, double y);
double hypot(double x, double y, double z);

// The arguments sin and cos take: the reduction by pi/2 is exact up to here.
inline constexpr double kLargestAngle = 1.6e6;
inline constexpr double kHypotRange = 1e150;

}  // namespace armorpen::trajectory::portable

#endif
