// The elementary functions that give the same bits on every build: the
// special arguments, the correctly rounded value to within a unit in the
// last place over wide random sweeps, and the exact bits of a few results,
// which must be the same on every compiler, C library and platform.

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_bin_float.hpp>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <string>

#include "trajectory/portable_math.h"

namespace armorpen::trajectory {
namespace {

namespace pm = portable;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// This is the double nearest to pi, not pi itself, so its sine is about 1.2e-16 and not 0; the
// cases below compare with that small value.
constexpr double kPi = 3.14159265358979323846;

// Doubles in order as integers: the distance between two is their
// difference in units in the last place.
std::uint64_t bitsOf(double x) {
  // Copying the bytes reads the representation without breaking the aliasing rules, as a pointer
  // cast would.
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

// Negative doubles are stored as sign and magnitude, so their bits read as integers run backwards.
// Subtracting from the minimum turns them round: -0 has the bits of the minimum itself and maps to
// 0, the same as +0, and the smallest negative subnormal maps to -1. Neighbouring doubles then
// differ by 1 right across zero.
std::int64_t ordered(double x) {
  const auto i = static_cast<std::int64_t>(bitsOf(x));
  return i < 0 ? std::numeric_limits<std::int64_t>::min() - i : i;
}

// Counts the steps between two doubles: 1.0 and the next double above it are 1 apart. A NaN has no
// meaningful place in this order, so callers expecting one must test for it separately.
std::uint64_t ulpDistance(double a, double b) {
  if (a == b) return 0;  // +0 and -0 too
  const std::int64_t d = ordered(a) - ordered(b);
  return static_cast<std::uint64_t>(d < 0 ? -d : d);
}

// An expected NaN means that the result must be a NaN, whatever its bits; other values are
// compared by distance.
struct Special {
  std::string what;
  double got;
  double expected;
};

TEST(PortableMath, SpecialArguments) {
  // The distance takes +0 and -0 as equal, so the cases about the sign of zero pass the reciprocal
  // instead: 1 / -0 is minus infinity, while 1 / +0 would be plus infinity. Expected values taken
  // from the C library may differ by platform in their last bit, which the tolerance of one unit
  // absorbs.
  const Special cases[] = {
      {"exp(0)", pm::exp(0.0), 1.0},
      {"exp(-inf)", pm::exp(-kInf), 0.0},
      {"exp(inf)", pm::exp(kInf), kInf},
      {"exp(NaN)", pm::exp(kNaN), kNaN},
      {"exp(710) overflows", pm::exp(710.0), kInf},
      {"exp(-746) underflows", pm::exp(-746.0), 0.0},
      {"exp(-740) is subnormal", pm::exp(-740.0), std::exp(-740.0)},
      {"log(1)", pm::log(1.0), 0.0},
      {"log(0)", pm::log(0.0), -kInf},
      {"log(-1)", pm::log(-1.0), kNaN},
      {"log(inf)", pm::log(kInf), kInf},
      {"log(smallest subnormal)", pm::log(std::numeric_limits<double>::denorm_min()), std::log(std::numeric_limits<double>::denorm_min())},
      {"log(largest)", pm::log(std::numeric_limits<double>::max()), std::log(std::numeric_limits<double>::max())},
      {"pow(x, 0)", pm::pow(0.3, 0.0), 1.0},
      {"pow(NaN, 0)", pm::pow(kNaN, 0.0), 1.0},
      {"pow(1, y)", pm::pow(1.0, 123.456), 1.0},
      {"pow(0, 2)", pm::pow(0.0, 2.0), 0.0},
      {"pow(0, -1)", pm::pow(0.0, -1.0), kInf},
      {"pow(-2, 2) outside the domain", pm::pow(-2.0, 2.0), kNaN},
      {"pow(2, 10)", pm::pow(2.0, 10.0), 1024.0},
      {"pow(4, 0.5)", pm::pow(4.0, 0.5), 2.0},
      {"pow(2, -1074)", pm::pow(2.0, -1074.0), std::numeric_limits<double>::denorm_min()},
      {"pow(10, 400) overflows", pm::pow(10.0, 400.0), kInf},
      {"pow(10, -400) underflows", pm::pow(10.0, -400.0), 0.0},
      {"pow(0.5, inf)", pm::pow(0.5, kInf), 0.0},
      {"pow(2, inf)", pm::pow(2.0, kInf), kInf},
      {"pow(inf, -1)", pm::pow(kInf, -1.0), 0.0},
      {"sin(0)", pm::sin(0.0), 0.0},
      {"sin(-0) keeps the sign", 1.0 / pm::sin(-0.0), -kInf},
      {"sin(inf)", pm::sin(kInf), kNaN},
      {"sin(NaN)", pm::sin(kNaN), kNaN},
      {"cos(0)", pm::cos(0.0), 1.0},
      {"cos(-inf)", pm::cos(-kInf), kNaN},
      {"sin(pi) is the error of pi", pm::sin(kPi), std::sin(kPi)},
      {"cos(pi/2)", pm::cos(kPi / 2), std::cos(kPi / 2)},
      {"asin(1)", pm::asin(1.0), kPi / 2},
      {"asin(-1)", pm::asin(-1.0), -kPi / 2},
      {"asin(-0) keeps the sign", 1.0 / pm::asin(-0.0), -kInf},
      {"asin(1.5)", pm::asin(1.5), kNaN},
      {"atan2(0, 1)", pm::atan2(0.0, 1.0), 0.0},
      {"atan2(0, -1)", pm::atan2(0.0, -1.0), kPi},
      {"atan2(-0, -1)", pm::atan2(-0.0, -1.0), -kPi},
      {"atan2(1, 0)", pm::atan2(1.0, 0.0), kPi / 2},
      {"atan2(-1, -0)", pm::atan2(-1.0, -0.0), -kPi / 2},
      {"atan2(1, 1)", pm::atan2(1.0, 1.0), kPi / 4},
      {"atan2(1, -1)", pm::atan2(1.0, -1.0), 3 * kPi / 4},
      {"atan2(inf, inf)", pm::atan2(kInf, kInf), kPi / 4},
      {"atan2(-inf, -inf)", pm::atan2(-kInf, -kInf), -3 * kPi / 4},
      {"atan2(1, -inf)", pm::atan2(1.0, -kInf), kPi},
      {"atan2(inf, 5)", pm::atan2(kInf, 5.0), kPi / 2},
      {"atan2(1e-300, -1e300)", pm::atan2(1e-300, -1e300), kPi},
      {"atan2(1e300, 1e-300)", pm::atan2(1e300, 1e-300), kPi / 2},
      {"atan2(NaN, 1)", pm::atan2(kNaN, 1.0), kNaN},
      {"hypot(3, 4)", pm::hypot(3.0, 4.0), 5.0},
      {"hypot(0, 0)", pm::hypot(0.0, 0.0), 0.0},
      {"hypot(-5, 0)", pm::hypot(-5.0, 0.0), 5.0},
      {"hypot(2, 3, 6)", pm::hypot(2.0, 3.0, 6.0), 7.0},
  };
  for (const Special& c : cases) {
    // NaN is unequal even to itself, so neither == nor the distance could confirm it.
    if (std::isnan(c.expected)) {
      EXPECT_TRUE(std::isnan(c.got)) << c.what << ": " << c.got;
    } else {
      EXPECT_LE(ulpDistance(c.got, c.expected), 1u) << c.what << ": " << c.got << " against " << c.expected;
    }
  }
}

// A uniform double in [a, b) from 53 random bits, the same on every build.
struct Uniform {
  // The standard fixes the sequence of this engine for a given seed, but not the algorithm of its
  // distributions, hence the conversion by hand below.
  std::mt19937_64 bits{20261231};
  double operator()(double a, double b) {
    // Dropping 11 of the 64 bits leaves 53, as many as a double's significand holds, so the
    // conversion is exact and u is a multiple of 2^-53 from 0 up to, but not including, 1.
    const double u = static_cast<double>(bits() >> 11) * 0x1p-53;
    return a + u * (b - a);
  }
};

// Quadruple precision (113 bits): its results rounded to double are the
// correctly rounded values, whatever this platform's C library gives (some
// are off by thousands of units near multiples of pi).
using Quad = boost::multiprecision::cpp_bin_float_quad;

// One shape for functions of one and of two arguments. The same pair goes to both ours and exact,
// in the same order; where a function takes one argument, y stays 0 and is ignored.
struct Sweep {
  std::string name;
  std::function<double(Uniform&, double&)> argument;  // returns x, sets y
  std::function<double(double, double)> ours;
  std::function<Quad(Quad, Quad)> exact;
};

TEST(PortableMath, WithinOneUnitOfTheCorrectlyRoundedValue) {
  // These adapt plain functions to the two-argument shape of Sweep. Naming the pointer type also
  // selects the double version should a function be overloaded.
  const auto one = [](double (*f)(double)) { return [f](double x, double) { return f(x); }; };
  const auto two = [](double (*f)(double, double)) { return [f](double x, double y) { return f(x, y); }; };
  // Any finite positive double: a random mantissa and binary exponent.
  const auto anyPositive = [](Uniform& u, double&) {
    // The floor gives exponents from -1074 to 1023, so the sweep reaches from the subnormals to
    // the top of the range. Drawing the exponent uniformly gives small magnitudes as much weight
    // as large ones, which a uniform draw of the value would not.
    return std::ldexp(u(1.0, 2.0), static_cast<int>(std::floor(u(-1074.0, 1024.0))));
  };
  // The bounds are captured by copy because they are parameters, gone by the time the sweep runs.
  // Despite the name, it serves for any uniform interval, such as the arguments of exp and log.
  const auto angle = [](double from, double to) { return [=](Uniform& u, double&) { return u(from, to); }; };
  const Sweep sweeps[] = {
      {"exp", angle(-745.0, 709.7), one(pm::exp), [](Quad x, Quad) { return exp(x); }},
      {"exp near 0", angle(-1.0, 1.0), one(pm::exp), [](Quad x, Quad) { return exp(x); }},
      {"log", anyPositive, one(pm::log), [](Quad x, Quad) { return log(x); }},
      {"log near 1", angle(0.5, 2.0), one(pm::log), [](Quad x, Quad) { return log(x); }},
      {"pow, air pressure ratios",
       [](Uniform& u, double& y) {
         y = u(-35.0, 35.0);
         return u(0.2, 1.5);
       },
       two(pm::pow), [](Quad x, Quad y) { return pow(x, y); }},
      {"pow, step size roots",
       [](Uniform& u, double& y) {
         // Each root is drawn about half the time. The quotients are rounded doubles, and the
         // exact side is given the same rounded exponent, so that rounding does not count as an
         // error of pow.
         y = u(0.0, 1.0) < 0.5 ? -1.0 / 3.0 : -1.0 / 5.0;
         return std::ldexp(u(1.0, 2.0), static_cast<int>(std::floor(u(-60.0, 30.0))));
       },
       two(pm::pow), [](Quad x, Quad y) { return pow(x, y); }},
      {"pow, wide",
       [](Uniform& u, double& y) {
         const double x = std::ldexp(u(1.0, 2.0), static_cast<int>(std::floor(u(-300.0, 300.0))));
         // Since pow(x, y) is exp(y * log(x)), dividing by |log(x)| keeps the result between about
         // e^-64 and e^64, clear of overflow and underflow. For x = 2^100 the logarithm is about
         // 69.3, so y stays within about 0.92 of zero. The C library's logarithm merely picks the
         // argument here; its last bit cannot affect the verdict.
         y = u(-64.0, 64.0) / std::fabs(std::log(x));
         return x;
       },
       two(pm::pow), [](Quad x, Quad y) { return pow(x, y); }},
      {"sin", angle(-10.0, 10.0), one(pm::sin), [](Quad x, Quad) { return sin(x); }},
      {"cos", angle(-10.0, 10.0), one(pm::cos), [](Quad x, Quad) { return cos(x); }},
      {"sin, large", angle(-pm::kLargestAngle, pm::kLargestAngle), one(pm::sin), [](Quad x, Quad) { return sin(x); }},
      {"cos, large", angle(-pm::kLargestAngle, pm::kLargestAngle), one(pm::cos), [](Quad x, Quad) { return cos(x); }},
      {"asin", angle(-1.0, 1.0), one(pm::asin), [](Quad x, Quad) { return asin(x); }},
      {"asin near 0", angle(-1e-4, 1e-4), one(pm::asin), [](Quad x, Quad) { return asin(x); }},
      {"atan",
       [](Uniform& u, double&) { return std::ldexp(u(-1.0, 1.0), static_cast<int>(u(-40.0, 40.0))); },
       one(pm::atan), [](Quad x, Quad) { return atan(x); }},
      {"atan2",
       [](Uniform& u, double& x) {
         // Here the second value is the x coordinate and the returned one is y, matching the
         // argument order of atan2. Both signs occur in each, so all four quadrants are swept.
         x = std::ldexp(u(-1.0, 1.0), static_cast<int>(u(-20.0, 20.0)));
         return std::ldexp(u(-1.0, 1.0), static_cast<int>(u(-20.0, 20.0)));
       },
       two(pm::atan2), [](Quad y, Quad x) { return atan2(y, x); }},
      {"hypot",
       [](Uniform& u, double& y) {
         y = u(-3000.0, 3000.0);
         // This side varies in magnitude from tiny to just under 2048 while the other is uniform
         // up to 3000, so both lopsided and balanced triangles occur.
         return std::ldexp(u(-1.0, 1.0), static_cast<int>(u(-30.0, 12.0)));
       },
       two(pm::hypot), [](Quad x, Quad y) { return sqrt(x * x + y * y); }},
  };
  for (const Sweep& sweep : sweeps) {
    // A new generator for each sweep restarts the sequence, so adding, removing or reordering
    // sweeps leaves the arguments of the others unchanged.
    Uniform uniform;
    std::uint64_t worst = 0;
    double worstX = 0, worstY = 0;
    for (int i = 0; i < 20000; ++i) {
      double y = 0;
      const double x = sweep.argument(uniform, y);
      // A double converts to Quad without rounding, so both sides work on the same arguments and
      // the one narrowing happens here, on the result.
      const double exact = static_cast<double>(sweep.exact(Quad(x), Quad(y)));
      const std::uint64_t d = ulpDistance(sweep.ours(x, y), exact);
      if (d > worst) {
        worst = d;
        worstX = x;
        worstY = y;
      }
    }
    // Hexadecimal output gives the worst arguments exactly, so a failing case can be repeated from
    // the message.
    EXPECT_LE(worst, 1u) << sweep.name << " at " << std::hexfloat << worstX << ", " << worstY;
  }
}

// Results as bits: these are what every build must give, whatever its C
// library says.
TEST(PortableMath, SameBitsOnEveryBuild) {
  struct Golden {
    std::string what;
    double got;
    std::uint64_t bits;
  };
  const Golden cases[] = {
      {"exp(-0.1234)", pm::exp(-0.1234), 0x3fec48fdaec40324},
      {"exp(5.4321)", pm::exp(5.4321), 0x406c941fa3bf7c4d},
      {"log(0.7)", pm::log(0.7), 0xbfd6d3c324e13f50},
      {"pow(0.8, 5.2558)", pm::pow(0.8, 5.2558), 0x3fd3ced8312dbfae},
      {"pow(0.9, -34.1632)", pm::pow(0.9, -34.1632), 0x40424a0260e3d78d},
      {"pow(0.0123, -1/3)", pm::pow(0.0123, -1.0 / 3.0), 0x401154118f4e03b1},
      {"pow(3.4e-7, -1/5)", pm::pow(3.4e-7, -1.0 / 5.0), 0x4033aa5be77817bc},
      {"sin(0.3)", pm::sin(0.3), 0x3fd2e9cd95baba33},
      {"cos(1.2)", pm::cos(1.2), 0x3fd730de943b79d4},
      {"sin(2.5)", pm::sin(2.5), 0x3fe326af0dcfcab0},
      {"asin(0.42)", pm::asin(0.42), 0x3fdbbd9170937b7f},
      {"asin(0.8)", pm::asin(0.8), 0x3fedac670561bb50},
      {"atan2(-0.3, 0.95)", pm::atan2(-0.3, 0.95), 0xbfd39384f94e28a0},
      {"atan2(-250.5, 410.25)", pm::atan2(-250.5, 410.25), 0xbfe18aafe70b78b3},
      {"hypot(812.5, -303.25)", pm::hypot(812.5, -303.25), 0x408b19f935f120d6},
  };
  for (const Golden& c : cases) {
    // No tolerance here: a change that moves a result by a single bit fails, even if the new value
    // is nearer the true one.
    EXPECT_EQ(bitsOf(c.got), c.bits)
        << c.what << " = " << std::hexfloat << c.got << " (0x" << std::hex << bitsOf(c.got) << ")";
  }
}

}  // namespace
}  // namespace armorpen::trajectory
