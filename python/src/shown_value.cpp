#include "shown_value.h"

#include <armorpen/armorpen.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace armorpen::python {
namespace {

// Powers of ten that a double holds exactly.
constexpr double kExactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kLastExactPower = 22;

// 10^k for k = -46 ... 39 (every decimal exponent of a float, and one past
// each end), each the double nearest to it.
constexpr int kFirstPower = -46;
constexpr double kPowersOfTen[] = {
    1e-46, 1e-45, 1e-44, 1e-43, 1e-42, 1e-41, 1e-40, 1e-39, 1e-38, 1e-37, 1e-36, 1e-35, 1e-34,
    1e-33, 1e-32, 1e-31, 1e-30, 1e-29, 1e-28, 1e-27, 1e-26, 1e-25, 1e-24, 1e-23, 1e-22, 1e-21,
    1e-20, 1e-19, 1e-18, 1e-17, 1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8,
    1e-7, 1e-6, 1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24,
    1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39};

// The decimal exponent e of a positive finite float a: 10^e <= a < 10^(e+1).
// A float is never exactly a negative power of ten, so comparing it with
// the double nearest to one decides as the exact power would.
int decimalExponent(float a) {
  // a = m * 2^binary with 0.5 <= m < 1; a normal float's exponent bits give
  // it directly.
  std::uint32_t bits;
  std::memcpy(&bits, &a, sizeof bits);
  int binary = static_cast<int>((bits >> 23) & 0xffu) - 126;
  if ((bits & 0x7f800000u) == 0) std::frexp(a, &binary);  // below the normal range
  // log10(2) = 0.30103; the estimate is off by at most one either way.
  int e = static_cast<int>(std::floor((binary - 1) * 0.30102999566398120));
  const auto power = [](int k) { return kPowersOfTen[k - kFirstPower]; };
  while (a < power(e)) --e;
  while (a >= power(e + 1)) ++e;
  return e;
}

// The figure's digits through its text, for the few values the quick way
// below cannot decide safely.
double throughText(float value) {
  char text[kFigureTextMaxLength + 1];
  char* end = writeFigureText(text, value, FigureStyle::table);
  return readEntry(std::string_view(text, static_cast<std::size_t>(end - text))).value;
}

}  // namespace

double shownValue(float value) {
  const double x = value;
  if (std::isnan(x)) return std::numeric_limits<double>::quiet_NaN();
  if (std::isinf(x) || x == 0.0) return x == 0.0 ? 0.0 : x;
  const double a = std::fabs(x);
  // A whole number below ten million is written with all its digits.
  if (a < 1e7 && a == std::floor(a)) return x;
  const float magnitude = std::fabs(value);
  // Seven significant digits: the decimal n * 10^-q with n the whole number
  // nearest to a * 10^q, q = 6 - e. With q and -q within the exact powers,
  // a * 10^q (or a / 10^-q) is within a billionth of its exact value, so
  // unless it lies near a half n is the nearest whole number of the exact
  // value, and n / 10^q (n * 10^-q) is correctly rounded, which makes it
  // the double nearest to the decimal.
  const int q = 6 - decimalExponent(magnitude);
  if (q > kLastExactPower || -q > kLastExactPower) return throughText(value);
  const double scaled = q >= 0 ? a * kExactPowers[q] : a / kExactPowers[-q];
  const double n = std::nearbyint(scaled);
  if (std::fabs(scaled - n) > 0.499) return throughText(value);
  const double shown = q >= 0 ? n / kExactPowers[q] : n * kExactPowers[-q];
  return x < 0 ? -shown : shown;
}

float enteredValue(double value) {
  // FLT_MAX plus half a unit in its last place rounds to infinity.
  constexpr double kOverflow = 0x1.ffffffp127;
  if (std::isnan(value)) return std::numeric_limits<float>::quiet_NaN();
  if (value >= kOverflow) return std::numeric_limits<float>::infinity();
  if (value <= -kOverflow) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(value);
}

}  // namespace armorpen::python
