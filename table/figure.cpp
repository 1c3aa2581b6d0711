#include "figure.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace armorpen::table {
namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5,  1e6,
                                   1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13};

// The text of `magnitude` (0.0001 <= magnitude < 10^7, not a whole number
// below 10^7 handled elsewhere) in %.7g's plain form, when its seven-digit
// rounding is clear; nullptr when the value lies so near a rounding tie that
// only the exact conversion can tell.
//
// The float is exact as a double. Scaled to seven digits before the point,
// the product carries a relative error of at most 2^-53, under 2e-9 on a
// mantissa below 10^7; a fraction farther than 1e-6 from one half rounds
// the same way as the exact value.
char* writePlainFigure(char* out, double magnitude) {
  // The decimal exponent: 10^e <= magnitude < 10^(e+1), for e in -4..6.
  int e = 6;
  while (e > -4 && magnitude < kPowersOfTen[e + 4] / 1e4) --e;
  const int shift = 6 - e;  // 0..10
  const double scaled = magnitude * kPowersOfTen[shift];
  const double floor = std::floor(scaled);
  const double fraction = scaled - floor;
  if (std::fabs(fraction - 0.5) < 1e-6) return nullptr;
  auto mantissa = static_cast<std::uint64_t>(floor) + (fraction > 0.5 ? 1 : 0);
  int decimals = shift;
  if (mantissa >= 10'000'000) {
    // Rounded up to the next power of ten.
    if (e == 6) return nullptr;
    mantissa /= 10;
    --decimals;
  }
  while (decimals > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --decimals;
  }
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, mantissa).ptr;
  const int length = static_cast<int>(end - digits);
  if (decimals == 0) {
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
  }
  if (length > decimals) {
    const int whole = length - decimals;
    std::memcpy(out, digits, static_cast<std::size_t>(whole));
    out[whole] = '.';
    std::memcpy(out + whole + 1, digits + whole, static_cast<std::size_t>(decimals));
    return out + length + 1;
  }
  *out++ = '0';
  *out++ = '.';
  for (int i = length; i < decimals; ++i) *out++ = '0';
  std::memcpy(out, digits, static_cast<std::size_t>(length));
  return out + length;
}

}  // namespace

char* writeFigure(char* out, float value) {
  char* const limit = out + kFigureMaxLength;
  const float magnitude = std::fabs(value);
  // Most figures of a row are whole numbers (limits, velocities, energy
  // densities); below 10^7 their %.7g text is the plain integer, and the
  // integer conversion is several times faster than the general one.
  if (magnitude < 1e7f && value == std::floor(value)) {
    return std::to_chars(out, limit, static_cast<long>(value)).ptr;
  }
  if (std::isnan(value)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  // Ratios, angles and the like: digits by integer arithmetic, checked to
  // be those of the exact conversion.
  if (magnitude >= 1e-4f && magnitude < 1e7f) {
    char* start = out;
    if (value < 0) *out++ = '-';
    if (char* end = writePlainFigure(out, static_cast<double>(magnitude))) return end;
    out = start;
  }
  // Infinities come out as "inf" and "-inf".
  return std::to_chars(out, limit, value, std::chars_format::general, 7).ptr;
}

}  // namespace armorpen::table
