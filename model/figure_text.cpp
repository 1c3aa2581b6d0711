#include "model/figure_text.h"

#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

// Whether std::to_chars converts floating-point values. The build checks it
// (ARMORPEN_HAVE_FLOAT_TO_CHARS); a build that does not falls back on the
// library's own feature test.
#ifndef ARMORPEN_HAVE_FLOAT_TO_CHARS
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ARMORPEN_HAVE_FLOAT_TO_CHARS 1
#else
#define ARMORPEN_HAVE_FLOAT_TO_CHARS 0
#endif
#endif

namespace armorpen {
namespace {

constexpr int kSignificantDigits = 7;

char* copyText(char* out, const char* text) {
  const std::size_t length = std::strlen(text);
  std::memcpy(out, text, length);
  return out + length;
}

// Seven significant digits in C's %.7g form.
char* writeSevenDigits(char* out, float value) {
#if ARMORPEN_HAVE_FLOAT_TO_CHARS
  return std::to_chars(out, out + kFigureTextMaxLength, value, std::chars_format::general,
                       kSignificantDigits)
      .ptr;
#else
  return writeSevenDigitsExact(out, value);
#endif
}

// A whole number of up to 160 decimal digits, as nine-digit limbs, least
// significant first. A float is m * 2^e with m below 2^24 and e from -149 to
// 104, so its exact decimal digits (m * 2^e, or m * 5^-e shifted by e
// places) number at most 112.
class DecimalDigits {
 public:
  explicit DecimalDigits(std::uint32_t value) {
    limbs_[0] = value % kBase;
    limbs_[1] = value / kBase;
    used_ = limbs_[1] != 0 ? 2 : 1;
  }

  // Multiplies by `factor` (at most 2^31, so each step fits in 64 bits).
  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < used_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product % kBase);
      carry = product / kBase;
    }
    while (carry != 0) {
      limbs_[used_++] = static_cast<std::uint32_t>(carry % kBase);
      carry /= kBase;
    }
  }

  // Writes the decimal digits, most significant first; returns their count.
  int write(char* out) const {
    int n = 0;
    for (int i = used_ - 1; i >= 0; --i) {
      std::uint32_t limb = limbs_[i];
      char group[9];
      for (int j = 8; j >= 0; --j) {
        group[j] = static_cast<char>('0' + limb % 10);
        limb /= 10;
      }
      int j = 0;
      if (i == used_ - 1) {
        while (j < 8 && group[j] == '0') ++j;  // no leading zeros
      }
      for (; j < 9; ++j) out[n++] = group[j];
    }
    return n;
  }

 private:
  static constexpr std::uint32_t kBase = 1'000'000'000;
  std::uint32_t limbs_[18] = {};
  int used_ = 1;
};

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
// 10^e for e from -4 to 6 (each the double nearest to it, as 10^(e+4) / 10^4
// rounds to).
constexpr double kDecadeStarts[] = {1e-4, 1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};

// The plain %.7g text of `magnitude` (1e-4 <= magnitude < 1e7) by integer
// arithmetic, when its seven-digit rounding is clear; nullptr when the value
// lies so near a rounding tie that only the exact conversion can tell.
// Ratios, angles and the like are written this way several times faster
// than by the general conversion.
//
// The float is exact as a double. Scaled to seven digits before the point
// (by an exact power of ten), the product carries a relative error of at
// most 2^-53, under 2e-9 on a mantissa below 10^7; a fraction farther than
// 1e-6 from one half rounds the same way as the exact value.
char* writePlainSevenDigits(char* out, double magnitude) {
  // The decimal exponent: 10^e <= magnitude < 10^(e+1), e from -4 to 6.
  int e = 6;
  while (e > -4 && magnitude < kDecadeStarts[e + 4]) --e;
  const int shift = 6 - e;  // 0 to 10
  const double scaled = magnitude * kPowersOfTen[shift];
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 1e-6) return nullptr;
  auto mantissa = static_cast<std::uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  int decimals = shift;
  if (mantissa >= 10'000'000) {  // rounded up to the next power of ten
    if (e == 6) return nullptr;  // 1e+07: the exponent form
    mantissa /= 10;
    --decimals;
  }
  while (decimals > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --decimals;
  }
  char digits[24];
  const int length =
      static_cast<int>(std::to_chars(digits, digits + sizeof digits, mantissa).ptr - digits);
  if (decimals == 0) {
    std::memcpy(out, digits, static_cast<std::size_t>(length));
    return out + length;
  }
  if (length > decimals) {
    const int before = length - decimals;
    std::memcpy(out, digits, static_cast<std::size_t>(before));
    out[before] = '.';
    std::memcpy(out + before + 1, digits + before, static_cast<std::size_t>(decimals));
    return out + length + 1;
  }
  *out++ = '0';
  *out++ = '.';
  for (int i = length; i < decimals; ++i) *out++ = '0';
  std::memcpy(out, digits, static_cast<std::size_t>(length));
  return out + length;
}

}  // namespace

char* writeSevenDigitsExact(char* out, float value) {
  if (std::isnan(value)) return copyText(out, "nan");
  if (std::signbit(value)) *out++ = '-';
  const float magnitude = std::fabs(value);
  if (std::isinf(magnitude)) return copyText(out, "inf");
  if (magnitude == 0.0f) return copyText(out, "0");

  // magnitude = mantissa * 2^binaryExponent exactly.
  int binaryExponent = 0;
  const float fraction = std::frexp(magnitude, &binaryExponent);  // [0.5, 1)
  auto mantissa = static_cast<std::uint32_t>(std::ldexp(fraction, 24));
  binaryExponent -= 24;
  while (binaryExponent < -149) {  // subnormals: exact, as the low bits are 0
    mantissa >>= 1;
    ++binaryExponent;
  }

  // The exact value as digits times 10^decimalShift.
  DecimalDigits number(mantissa);
  int decimalShift = 0;
  for (int e = binaryExponent; e > 0; e -= 16) number.multiply(1u << (e < 16 ? e : 16));
  for (int e = -binaryExponent; e > 0; e -= 13) {
    std::uint32_t power = 1;
    for (int k = 0; k < (e < 13 ? e : 13); ++k) power *= 5;
    number.multiply(power);
  }
  if (binaryExponent < 0) decimalShift = binaryExponent;
  char exact[180];
  const int count = number.write(exact);
  int decimalExponent = count - 1 + decimalShift;  // value = d.ddd * 10^this

  // Rounded to seven digits, half to even on the exact value.
  char digits[kSignificantDigits];
  for (int i = 0; i < kSignificantDigits; ++i) digits[i] = i < count ? exact[i] : '0';
  if (count > kSignificantDigits) {
    const char next = exact[kSignificantDigits];
    bool beyondHalf = false;
    for (int i = kSignificantDigits + 1; i < count && !beyondHalf; ++i) beyondHalf = exact[i] != '0';
    const bool odd = (digits[kSignificantDigits - 1] - '0') % 2 == 1;
    if (next > '5' || (next == '5' && (beyondHalf || odd))) {
      int i = kSignificantDigits - 1;
      while (i >= 0 && digits[i] == '9') digits[i--] = '0';
      if (i >= 0) {
        ++digits[i];
      } else {
        digits[0] = '1';  // 9999999.5 units became 10000000
        ++decimalExponent;
      }
    }
  }
  int significant = kSignificantDigits;
  while (significant > 1 && digits[significant - 1] == '0') --significant;

  // %g: plain notation for exponents from -4 to 6, otherwise d.dddddde+XX.
  if (decimalExponent >= -4 && decimalExponent < kSignificantDigits) {
    if (decimalExponent < 0) {
      out = copyText(out, "0.");
      for (int i = -1; i > decimalExponent; --i) *out++ = '0';
      for (int i = 0; i < significant; ++i) *out++ = digits[i];
      return out;
    }
    for (int i = 0; i <= decimalExponent; ++i) *out++ = digits[i];
    if (significant > decimalExponent + 1) {
      *out++ = '.';
      for (int i = decimalExponent + 1; i < significant; ++i) *out++ = digits[i];
    }
    return out;
  }
  *out++ = digits[0];
  if (significant > 1) {
    *out++ = '.';
    for (int i = 1; i < significant; ++i) *out++ = digits[i];
  }
  *out++ = 'e';
  *out++ = decimalExponent < 0 ? '-' : '+';
  const int power = decimalExponent < 0 ? -decimalExponent : decimalExponent;
  if (power >= 100) *out++ = static_cast<char>('0' + power / 100);
  *out++ = static_cast<char>('0' + power / 10 % 10);
  *out++ = static_cast<char>('0' + power % 10);
  return out;
}

char* writeFigureText(char* out, float value, FigureStyle style) {
  const bool screen = style == FigureStyle::screen;
  // A NaN has no sign worth showing.
  if (std::isnan(value)) return copyText(out, screen ? "NAN" : "nan");
  // Most figures are whole numbers (limits, velocities, energy densities);
  // below 10^7 their text is the plain integer, which the integer conversion
  // writes several times faster. A negative zero becomes 0 here too.
  if (std::fabs(value) < 1e7f && value == std::floor(value)) {
    return std::to_chars(out, out + kFigureTextMaxLength, static_cast<long>(value)).ptr;
  }
  const float magnitude = std::fabs(value);
  if (magnitude >= 1e-4f && magnitude < 1e7f) {
    char* digits = out;
    if (value < 0) *digits++ = '-';
    if (char* end = writePlainSevenDigits(digits, static_cast<double>(magnitude))) return end;
  }
  char* const start = out;
  char* const end = writeSevenDigits(out, value);
  if (screen) {
    for (char* p = start; p != end; ++p) {
      if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
    }
  }
  return end;
}

std::string formatFigure(float value, FigureStyle style) {
  char text[kFigureTextMaxLength];
  return std::string(text, writeFigureText(text, value, style));
}

std::string formatFigure(float value) { return formatFigure(value, FigureStyle::screen); }

std::string formatSevenDigits(double value, FigureStyle style) {
  if (!std::isfinite(value)) return formatFigure(static_cast<float>(value), style);
  if (value == 0.0) return "0";
  const double magnitude = std::fabs(value);
  int exponent = static_cast<int>(std::floor(std::log10(magnitude)));
  // The seven digits as a whole number, 1000000 to 9999999. The scale is
  // applied in steps so that no power of ten leaves the double range (the
  // smallest doubles need 10^330).
  const auto digitsAt = [magnitude](int e) {
    double scaled = magnitude;
    int shift = 6 - e;
    for (; shift > 300; shift -= 300) scaled *= 1e300;
    for (; shift < -300; shift += 300) scaled /= 1e300;
    return std::nearbyint(shift >= 0 ? scaled * std::pow(10.0, shift)
                                     : scaled / std::pow(10.0, -shift));
  };
  double digits = digitsAt(exponent);
  if (digits >= 1e7) digits = digitsAt(++exponent);
  if (digits < 1e6) digits = digitsAt(--exponent);
  assert(digits >= 1e6 && digits < 1e7);
  std::string mantissa = std::to_string(static_cast<long long>(digits));
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string text = value < 0 ? "-" : "";
  // Appended piece by piece: a sum of a literal and a string trips a false
  // overlap warning of GCC 12 at -O3.
  if (exponent < -4 || exponent >= 7) {
    text.push_back(mantissa[0]);
    if (mantissa.size() > 1) text.append(".").append(mantissa, 1);
    const int shown = exponent < 0 ? -exponent : exponent;
    text.push_back(style == FigureStyle::screen ? 'E' : 'e');
    text.push_back(exponent < 0 ? '-' : '+');
    if (shown < 10) text.push_back('0');
    return text.append(std::to_string(shown));
  }
  if (exponent < 0) {
    text.append("0.").append(static_cast<std::size_t>(-exponent - 1), '0');
    return text.append(mantissa);
  }
  const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
  if (mantissa.size() <= whole) return text.append(mantissa).append(whole - mantissa.size(), '0');
  return text.append(mantissa, 0, whole).append(".").append(mantissa, whole);
}


}  // namespace armorpen
