// Reading an entry as a number.
//
// The text is checked against the plain decimal form first, and the order of
// magnitude of its value is worked out from the positions of its digits and
// its exponent. An order far outside the double range decides the answer
// without any conversion; otherwise at most kKeptDigits significant digits,
// with one sticky digit for the rest, go to fast_float with a small
// exponent. That keeps every intermediate small whatever the length of the
// text or of its exponent, so a million zeros after the point and an
// exponent of a million digits are read as exactly as "1.5".

#include <armorpen/armorpen.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <system_error>

#include <fast_float/fast_float.h>

#include "model/stored_value.h"

namespace armorpen {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Significant digits passed on for conversion. Every point where rounding
// to a double changes (a midpoint between two doubles) has at most 767
// significant digits, so the first 800 digits, and whether any digit after
// them is not zero, decide the nearest double.
constexpr std::size_t kKeptDigits = 800;

// Decimal orders of magnitude beyond which no conversion is needed: a value
// of order t lies in [10^(t-1), 10^t). 10^310 is beyond the largest double;
// 10^-330 is below half the smallest subnormal double, so it rounds to 0.
constexpr std::int64_t kOrderBeyondDouble = 310;
constexpr std::int64_t kOrderBelowDouble = -330;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A plain decimal number taken apart: the mantissa's digits (the point
// between them left in place) and the exponent.
struct Decimal {
  bool negative = false;
  std::string_view mantissa;  // digits with at most one point
  std::size_t pointAt = 0;    // index of the point in mantissa, or its size
  bool exponentNegative = false;
  std::string_view exponentDigits;
};

// Checks [+-] (digits [. [digits]] | . digits) [(e|E) [+-] digits].
bool splitDecimal(std::string_view text, Decimal& number) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    number.negative = text[i] == '-';
    ++i;
  }
  const std::size_t mantissaStart = i;
  std::size_t digits = 0;
  std::size_t pointAt = std::string_view::npos;
  for (; i < text.size(); ++i) {
    if (isDigit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && pointAt == std::string_view::npos) {
      pointAt = i - mantissaStart;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  number.mantissa = text.substr(mantissaStart, i - mantissaStart);
  number.pointAt = pointAt == std::string_view::npos ? number.mantissa.size() : pointAt;

  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      number.exponentNegative = text[i] == '-';
      ++i;
    }
    const std::size_t exponentStart = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == exponentStart) return false;
    number.exponentDigits = text.substr(exponentStart, i - exponentStart);
  }
  return i == text.size();
}

// The exponent's value, held at `bound` when it is larger: an exponent
// beyond the bound gives the same answer as the bound itself.
std::int64_t exponentValue(const Decimal& number, std::int64_t bound) {
  std::int64_t value = 0;
  for (char c : number.exponentDigits) {
    const int digit = c - '0';
    if (value > (bound - digit) / 10) {
      value = bound;
      break;
    }
    value = value * 10 + digit;
  }
  return number.exponentNegative ? -value : value;
}

EntryReading numberReading(double value) { return {EntryStatus::number, value}; }

EntryReading signedZero(bool negative) { return numberReading(negative ? -0.0 : 0.0); }

}  // namespace

EntryReading readEntry(std::string_view text) noexcept {
  // A short plain number (digits first and last, an optional minus and
  // nothing fast_float reads differently) is the same decimal value as the
  // digits below would spell, and both conversions round correctly: read
  // it at once. Anything else, and any value at the ends of the double
  // range, takes the long way.
  const std::string_view trimmed = trimBlanks(text);
  constexpr std::size_t kShort = 40;
  if (!trimmed.empty() && trimmed.size() <= kShort && isDigit(trimmed.back()) &&
      (isDigit(trimmed.front()) || (trimmed.front() == '-' && trimmed.size() > 1 && isDigit(trimmed[1])))) {
    double value = 0.0;
    const char* end = trimmed.data() + trimmed.size();
    const fast_float::from_chars_result result = fast_float::from_chars(trimmed.data(), end, value);
    if (result.ec == std::errc() && result.ptr == end && value != 0.0 &&
        value > -std::numeric_limits<double>::infinity() && value < std::numeric_limits<double>::infinity() &&
        (value >= std::numeric_limits<double>::min() || value <= -std::numeric_limits<double>::min())) {
      return numberReading(value);
    }
  }
  Decimal number;
  if (!splitDecimal(trimmed, number)) return {EntryStatus::notANumber, kNaN};

  // The first significant digit and the order of magnitude of the value
  // without its exponent: 0.d1d2... times 10^order.
  const std::string_view mantissa = number.mantissa;
  std::size_t first = 0;
  while (first < mantissa.size() && (mantissa[first] == '0' || mantissa[first] == '.')) ++first;
  if (first == mantissa.size()) return signedZero(number.negative);
  const std::int64_t order =
      first < number.pointAt
          ? static_cast<std::int64_t>(number.pointAt - first)
          : -static_cast<std::int64_t>(first - number.pointAt - 1);

  // An exponent larger in magnitude than the text is long (plus the orders
  // above) puts the value beyond either end whatever the digits are. No text
  // comes near 2^62 bytes, so none of this can overflow.
  const auto length = static_cast<std::int64_t>(text.size());
  const std::int64_t exponent = exponentValue(number, length + 1000);
  const std::int64_t totalOrder = order + exponent;
  if (totalOrder > kOrderBeyondDouble) return {EntryStatus::beyondRange, kNaN};
  if (totalOrder < kOrderBelowDouble) return signedZero(number.negative);

  // The significant digits, at most kKeptDigits of them, then a 1 when a
  // digit that is not zero follows, then the exponent that makes the digits
  // a whole number: d1...dn times 10^(totalOrder - n).
  char buffer[kKeptDigits + 1 + 32];
  std::size_t n = 0;
  std::size_t i = first;
  for (; i < mantissa.size() && n < kKeptDigits; ++i) {
    if (mantissa[i] != '.') buffer[n++] = mantissa[i];
  }
  for (; i < mantissa.size(); ++i) {
    if (mantissa[i] != '.' && mantissa[i] != '0') {
      buffer[n++] = '1';
      break;
    }
  }
  std::int64_t scale = totalOrder - static_cast<std::int64_t>(n);
  buffer[n++] = 'e';
  if (scale < 0) {
    buffer[n++] = '-';
    scale = -scale;
  }
  char digits[24];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + scale % 10);
    scale /= 10;
  } while (scale > 0);
  while (count > 0) buffer[n++] = digits[--count];

  double magnitude = 0.0;
  const fast_float::from_chars_result result =
      fast_float::from_chars(buffer, buffer + n, magnitude);
  if (result.ec != std::errc() || result.ptr != buffer + n) {
    // The buffer is a plain number by construction; an error here means
    // the value lies beyond the double range (newer fast_float says so).
    if (totalOrder > 0) return {EntryStatus::beyondRange, kNaN};
    return signedZero(number.negative);
  }
  if (magnitude == std::numeric_limits<double>::infinity()) {
    return {EntryStatus::beyondRange, kNaN};
  }
  return numberReading(number.negative ? -magnitude : magnitude);
}

float entryToNumber(std::string_view text) noexcept {
  const EntryReading reading = readEntry(text);
  if (reading.status != EntryStatus::number) return std::numeric_limits<float>::quiet_NaN();
  // Beyond the float range is rejected like any other entry the model
  // cannot hold; stored() would make it an infinity.
  if (reading.value >= kFloatOverflowThreshold || reading.value <= -kFloatOverflowThreshold) {
    return std::numeric_limits<float>::quiet_NaN();
  }
  return stored(reading.value);
}

}  // namespace armorpen
