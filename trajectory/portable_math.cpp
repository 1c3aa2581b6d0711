// The classic argument reductions and minimax polynomials of the freely
// licensed C maths libraries (Sun's fdlibm and its descendants), in plain
// double arithmetic. The build keeps -ffp-contract=off, so no compiler
// fuses a multiply and an add here and every operation rounds as written.

#include "trajectory/portable_math.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace armorpen::trajectory::portable {
namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// ln 2 in two parts; the first has its low bits zero, so that k * kLn2Hi is
// exact for any binary exponent k.
constexpr double kLn2Hi = 6.93147180369123816490e-01;
constexpr double kLn2Lo = 1.90821492927058770002e-10;
constexpr double kInvLn2 = 1.44269504088896338700e+00;
constexpr double kExpOverflow = 7.09782712893383973096e+02;
constexpr double kExpUnderflow = -7.45133219101941108420e+02;

// A sum and a product as an exact pair: the rounded result and its error.
struct Pair {
  double hi, lo;
};

Pair twoSum(double a, double b) {
  const double s = a + b;
  const double bb = s - a;
  return {s, (a - (s - bb)) + (b - bb)};
}

Pair split(double a) {
  const double c = 134217729.0 * a;  // 2^27 + 1
  const double hi = c - (c - a);
  return {hi, a - hi};
}

Pair twoProduct(double a, double b) {
  const double p = a * b;
  const Pair x = split(a);
  const Pair y = split(b);
  return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}

std::uint64_t bitsOf(double x) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double fromBits(std::uint64_t bits) {
  double x = 0;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

// The biased binary exponent of x.
int exponentBits(double x) { return static_cast<int>((bitsOf(x) >> 52) & 0x7ff); }

// e^(x + tail), |tail| far below an ulp of x, x within the range where the
// result is neither 0 nor infinite.
double expKernel(double x, double tail) {
  constexpr double P1 = 1.66666666666666019037e-01;
  constexpr double P2 = -2.77777777770155933842e-03;
  constexpr double P3 = 6.61375632143793436117e-05;
  constexpr double P4 = -1.65339022054652515390e-06;
  constexpr double P5 = 4.13813679705723846039e-08;
  // x = k ln 2 + r, |r| <= ln 2 / 2; k * kLn2Hi is exact and so is the
  // subtraction (x and k ln 2 are within a factor 2 when k is not 0).
  // |x| < 746: k fits an int, and rounding half away from 0 by truncation
  // is cheaper than floor.
  const int n = static_cast<int>(x * kInvLn2 + (x < 0.0 ? -0.5 : 0.5));
  const double k = n;
  const double hi = x - k * kLn2Hi;
  const double lo = k * kLn2Lo - tail;
  const double r = hi - lo;
  const double t = r * r;
  const double c = r - t * (P1 + t * (P2 + t * (P3 + t * (P4 + t * P5))));
  const double y = 1.0 - ((lo - (r * c) / (2.0 - c)) - hi);
  // y * 2^k: a product with a power of 2 is exact while the result is
  // normal, the same as ldexp, which the rest takes.
  if (n >= -1021 && n <= 1023) return y * fromBits(static_cast<std::uint64_t>(n + 1023) << 52);
  return std::ldexp(y, n);
}

// x = 2^e (1 + f), 1 + f in [sqrt(1/2), sqrt(2)): f is exact.
double reducedLog(double x, int& e) {
  constexpr double kSqrtHalf = 0.70710678118654752440;
  double m = std::frexp(x, &e);
  if (m < kSqrtHalf) {
    m *= 2.0;
    --e;
  }
  return m - 1.0;
}

// ln(1 + f) = f - f^2/2 + s (f^2/2 + R), s = f / (2 + f), R a minimax
// polynomial in s^2.
constexpr double Lg1 = 6.666666666666735130e-01;
constexpr double Lg2 = 3.999999999940941908e-01;
constexpr double Lg3 = 2.857142874366239149e-01;
constexpr double Lg4 = 2.222219843214978396e-01;
constexpr double Lg5 = 1.818357216161805012e-01;
constexpr double Lg6 = 1.531383769920937332e-01;
constexpr double Lg7 = 1.479819860511658591e-01;

// ln x for finite x > 0, within an ulp.
double plainLog(double x) {
  int e = 0;
  const double f = reducedLog(x, e);
  const double s = f / (2.0 + f);
  const double z = s * s;
  const double w = z * z;
  const double R = z * (Lg1 + w * (Lg3 + w * (Lg5 + w * Lg7))) + w * (Lg2 + w * (Lg4 + w * Lg6));
  const double halfSquare = 0.5 * f * f;
  const double k = e;
  return k * kLn2Hi - ((halfSquare - (s * (halfSquare + R) + k * kLn2Lo)) - f);
}

// ln x as a pair for finite x > 0, good to some 59 bits: the limit of the
// polynomial.
Pair logPair(double x) {
  int e = 0;
  const double f = reducedLog(x, e);
  // The last term is some 5 % of the whole where f is largest: s and the
  // products are carried as pairs, so that their rounding errors stay out.
  const Pair d = twoSum(2.0, f);
  const double s = f / d.hi;
  const Pair sd = twoProduct(s, d.hi);
  const double sLo = ((f - sd.hi) - sd.lo - s * d.lo) / d.hi;
  // R's first term, Lg1 s^2, is some 60 times the rest: a pair too.
  const Pair square = twoProduct(s, s);
  const double z = square.hi;
  const double w = z * z;
  const Pair lead = twoProduct(Lg1, z);
  const double rest = z * w * (Lg3 + w * (Lg5 + w * Lg7)) + w * (Lg2 + w * (Lg4 + w * Lg6));
  const Pair R = twoSum(lead.hi, rest);
  const double rLo = R.lo + lead.lo + Lg1 * (square.lo + 2.0 * s * sLo);
  const Pair halfSquare = twoProduct(0.5 * f, f);
  const Pair sum = twoSum(halfSquare.hi, R.hi);
  const Pair product = twoProduct(s, sum.hi);
  const double tailLo = product.lo + s * (sum.lo + halfSquare.lo + rLo) + sLo * sum.hi;
  const Pair tail = twoSum(product.hi, tailLo);
  const Pair a = twoSum(f, -halfSquare.hi);
  const double k = e;
  const Pair b = twoSum(k * kLn2Hi, a.hi);
  const Pair c = twoSum(b.hi, tail.hi);
  const double lo = (a.lo - halfSquare.lo + tail.lo) + b.lo + c.lo + k * kLn2Lo;
  const double hi = c.hi + lo;
  return {hi, lo - (hi - c.hi)};
}

// sin and cos on [-pi/4, pi/4] of x + y, |y| below an ulp of x.
double kernelSin(double x, double y, bool withTail) {
  constexpr double S1 = -1.66666666666666324348e-01;
  constexpr double S2 = 8.33333333332248946124e-03;
  constexpr double S3 = -1.98412698298579493134e-04;
  constexpr double S4 = 2.75573137070700676789e-06;
  constexpr double S5 = -2.50507602534068634195e-08;
  constexpr double S6 = 1.58969099521155010221e-10;
  const double z = x * x;
  const double v = z * x;
  const double r = S2 + z * (S3 + z * (S4 + z * (S5 + z * S6)));
  if (!withTail) return x + v * (S1 + z * r);
  return x - ((z * (0.5 * y - v * r) - y) - v * S1);
}

double kernelCos(double x, double y) {
  constexpr double C1 = 4.16666666666666019037e-02;
  constexpr double C2 = -1.38888888888741095749e-03;
  constexpr double C3 = 2.48015872894767294178e-05;
  constexpr double C4 = -2.75573143513906633035e-07;
  constexpr double C5 = 2.08757232129817482790e-09;
  constexpr double C6 = -1.13596475577881948265e-11;
  const double z = x * x;
  const double w = z * z;
  const double r = z * (C1 + z * (C2 + z * C3)) + w * w * (C4 + z * (C5 + z * C6));
  const double hz = 0.5 * z;
  const double one = 1.0 - hz;
  return one + (((1.0 - one) - hz) + (z * r - x * y));
}

// x = n pi/2 + (y0 + y1), |y0 + y1| <= pi/4 or a little more, by pi/2 in
// three parts of 33 bits (each product with n exact for |n| < 2^20) and a
// tail, the later parts taken where the first cancels many bits.
int reduceByHalfPi(double x, double& y0, double& y1) {
  constexpr double kInvHalfPi = 6.36619772367581382433e-01;
  constexpr double kHalfPi1 = 1.57079632673412561417e+00;
  constexpr double kHalfPi1Tail = 6.07710050650619224932e-11;
  constexpr double kHalfPi2 = 6.07710050630396597660e-11;
  constexpr double kHalfPi2Tail = 2.02226624879595063154e-21;
  constexpr double kHalfPi3 = 2.02226624871116645580e-21;
  constexpr double kHalfPi3Tail = 8.47842766036889956997e-32;
  assert(std::fabs(x) <= kLargestAngle);
  const double n = std::floor(x * kInvHalfPi + 0.5);
  double r = x - n * kHalfPi1;
  double w = n * kHalfPi1Tail;
  double y = r - w;
  const int exponent = exponentBits(x);
  if (exponent - exponentBits(y) > 16) {
    double t = r;
    w = n * kHalfPi2;
    r = t - w;
    w = n * kHalfPi2Tail - ((t - r) - w);
    y = r - w;
    if (exponent - exponentBits(y) > 49) {
      t = r;
      w = n * kHalfPi3;
      r = t - w;
      w = n * kHalfPi3Tail - ((t - r) - w);
      y = r - w;
    }
  }
  y0 = y;
  y1 = (r - y) - w;
  return static_cast<int>(n);  // |n| < 2^20
}

constexpr double kQuarterPi = 7.85398163397448278999e-01;
constexpr double kHalfPiHi = 1.57079632679489655800e+00;
constexpr double kHalfPiLo = 6.12323399573676603587e-17;
constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kPiLo = 1.22464679914735317720e-16;

}  // namespace

double exp(double x) {
  if (x != x) return x;
  if (x > kExpOverflow) return kInfinity;
  if (x < kExpUnderflow) return 0.0;
  return expKernel(x, 0.0);
}

double log(double x) {
  if (x != x) return x;
  if (x < 0.0) return kNaN;
  if (x == 0.0) return -kInfinity;
  if (x == kInfinity) return x;
  return plainLog(x);
}

double pow(double x, double y) {
  if (y == 0.0) return 1.0;
  if (x != x || y != y) return x + y;
  if (x < 0.0) return kNaN;
  if (x == 1.0) return 1.0;
  if (x == 0.0) return y > 0.0 ? 0.0 : kInfinity;
  if (x == kInfinity) return y > 0.0 ? kInfinity : 0.0;
  if (std::fabs(y) == kInfinity) return (x > 1.0) == (y > 0.0) ? kInfinity : 0.0;
  // x^y = e^(y ln x), with y ln x as a pair: the exponent's rounding error
  // would otherwise grow with its size.
  const Pair l = logPair(x);
  const double estimate = y * l.hi;
  if (estimate > 2.0 * kExpOverflow) return kInfinity;
  if (estimate < 2.0 * kExpUnderflow) return 0.0;
  const Pair p = twoProduct(y, l.hi);
  const Pair z = twoSum(p.hi, p.lo + y * l.lo);
  if (z.hi > kExpOverflow) return kInfinity;
  if (z.hi < kExpUnderflow) return 0.0;
  return expKernel(z.hi, z.lo);
}

double sin(double x) {
  if (!(std::fabs(x) <= kLargestAngle)) {
    assert(!std::isfinite(x));
    return x - x;  // NaN for NaN and infinity
  }
  if (std::fabs(x) < 0x1p-27) return x;  // sin x = x to the last bit, -0 kept
  if (std::fabs(x) <= kQuarterPi) return kernelSin(x, 0.0, false);
  double y0 = 0, y1 = 0;
  switch (reduceByHalfPi(x, y0, y1) & 3) {
    case 0: return kernelSin(y0, y1, true);
    case 1: return kernelCos(y0, y1);
    case 2: return -kernelSin(y0, y1, true);
    default: return -kernelCos(y0, y1);
  }
}

double cos(double x) {
  if (!(std::fabs(x) <= kLargestAngle)) {
    assert(!std::isfinite(x));
    return x - x;
  }
  if (std::fabs(x) <= kQuarterPi) return kernelCos(x, 0.0);
  double y0 = 0, y1 = 0;
  switch (reduceByHalfPi(x, y0, y1) & 3) {
    case 0: return kernelCos(y0, y1);
    case 1: return -kernelSin(y0, y1, true);
    case 2: return -kernelCos(y0, y1);
    default: return kernelSin(y0, y1, true);
  }
}

double asin(double x) {
  constexpr double kQuarterPiHi = 7.85398163397448278999e-01;
  constexpr double pS0 = 1.66666666666666657415e-01;
  constexpr double pS1 = -3.25565818622400915405e-01;
  constexpr double pS2 = 2.01212532134862925881e-01;
  constexpr double pS3 = -4.00555345006794114027e-02;
  constexpr double pS4 = 7.91534994289814532176e-04;
  constexpr double pS5 = 3.47933107596021167570e-05;
  constexpr double qS1 = -2.40339491173441421878e+00;
  constexpr double qS2 = 2.02094576023350569471e+00;
  constexpr double qS3 = -6.88283971605453293030e-01;
  constexpr double qS4 = 7.70381505559019352791e-02;
  const auto ratio = [&](double t) {
    const double p = t * (pS0 + t * (pS1 + t * (pS2 + t * (pS3 + t * (pS4 + t * pS5)))));
    const double q = 1.0 + t * (qS1 + t * (qS2 + t * (qS3 + t * qS4)));
    return p / q;
  };
  const double a = std::fabs(x);
  if (x != x) return x;
  if (a > 1.0) return kNaN;
  if (a == 1.0) return x * kHalfPiHi + x * kHalfPiLo;
  if (a < 0.5) return x + x * ratio(x * x);
  // asin x = pi/2 - 2 asin(sqrt((1 - x) / 2)).
  const double t = 0.5 * (1.0 - a);
  const double s = std::sqrt(t);
  double result;
  if (a >= 0.975) {
    result = kHalfPiHi - (2.0 * (s + s * ratio(t)) - kHalfPiLo);
  } else {
    // s = w + c with w's low 32 bits cleared, so that w * w is exact.
    const double w = fromBits(bitsOf(s) & 0xffffffff00000000ULL);
    const double c = (t - w * w) / (s + w);
    const double p = 2.0 * s * ratio(t) - (kHalfPiLo - 2.0 * c);
    const double q = kQuarterPiHi - 2.0 * w;
    result = kQuarterPiHi - (p - q);
  }
  return x < 0.0 ? -result : result;
}

double atan(double x) {
  constexpr double kAtanHi[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                                9.82793723247329054082e-01, 1.57079632679489655800e+00};
  constexpr double kAtanLo[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                                1.39033110312309984516e-17, 6.12323399573676603587e-17};
  constexpr double aT[] = {
      3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
      -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
      6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
      -3.65315727442169155270e-02, 1.62858201153657823623e-02,
  };
  if (x != x) return x;
  double a = std::fabs(x);
  if (a < 0x1p-27) return x;
  if (a >= 0x1p66) return x < 0.0 ? -(kAtanHi[3] + kAtanLo[3]) : kAtanHi[3] + kAtanLo[3];
  // atan a = atan c + atan((a - c) / (1 + a c)) for c = 1/2, 1, 3/2, inf.
  int id = -1;
  if (a >= 0.4375) {
    if (a < 1.1875) {
      if (a < 0.6875) {
        id = 0;
        a = (2.0 * a - 1.0) / (2.0 + a);
      } else {
        id = 1;
        a = (a - 1.0) / (a + 1.0);
      }
    } else if (a < 2.4375) {
      id = 2;
      a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
      id = 3;
      a = -1.0 / a;
    }
  }
  const double z = a * a;
  const double w = z * z;
  const double s1 = z * (aT[0] + w * (aT[2] + w * (aT[4] + w * (aT[6] + w * (aT[8] + w * aT[10])))));
  const double s2 = w * (aT[1] + w * (aT[3] + w * (aT[5] + w * (aT[7] + w * aT[9]))));
  if (id < 0) return x - x * (s1 + s2);
  const double result = kAtanHi[id] - ((a * (s1 + s2) - kAtanLo[id]) - a);
  return x < 0.0 ? -result : result;
}

double atan2(double y, double x) {
  if (x != x || y != y) return x + y;
  if (x == 1.0) return atan(y);
  const bool left = std::signbit(x);
  const bool below = std::signbit(y);
  const auto place = [&](double angle) {  // angle in [0, pi/2] into x, y's quadrant
    if (!left) return below ? -angle : angle;
    return below ? (angle - kPiLo) - kPi : kPi - (angle - kPiLo);
  };
  if (y == 0.0) return left ? (below ? -kPi : kPi) : y;
  if (x == 0.0) return below ? -kHalfPiHi : kHalfPiHi;
  if (std::fabs(x) == kInfinity) {
    if (std::fabs(y) == kInfinity) {
      const double angle = left ? 3.0 * kQuarterPi : kQuarterPi;
      return below ? -angle : angle;
    }
    return left ? (below ? -kPi : kPi) : (below ? -0.0 : 0.0);
  }
  if (std::fabs(y) == kInfinity) return below ? -kHalfPiHi : kHalfPiHi;
  const int k = exponentBits(y) - exponentBits(x);
  if (k > 60) return place(kHalfPiHi + 0.5 * kPiLo);
  if (left && k < -60) return place(0.0);
  return place(atan(std::fabs(y / x)));
}

double hypot(double x, double y) {
  const double sum = x * x + y * y;
  assert(!(sum > kHypotRange * kHypotRange));
  assert(!(sum < 1.0 / (kHypotRange * kHypotRange)) || (x == 0.0 && y == 0.0));
  return std::sqrt(sum);
}

double hypot(double x, double y, double z) {
  const double sum = x * x + y * y + z * z;
  assert(!(sum > kHypotRange * kHypotRange));
  assert(!(sum < 1.0 / (kHypotRange * kHypotRange)) || (x == 0.0 && y == 0.0 && z == 0.0));
  return std::sqrt(sum);
}

}  // namespace armorpen::trajectory::portable
