#include "platform/number_form.h"

#include <charconv>
#include <cmath>
#include <clocale>
#include <cstdio>
#include <limits>
#include <system_error>

namespace armorpen::platform {

namespace {

// Doubles at or beyond this magnitude round to infinity as floats (FLT_MAX
// plus half a unit in its last place): such an entry is beyond float range.
constexpr double kFloatOverflowThreshold = 0x1.ffffffp127;

constexpr double kNoNumber = std::numeric_limits<double>::quiet_NaN();

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimBlanks(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// The parts of a decimal number that the grammar check found.
struct DecimalParts {
  bool negative = false;
  std::string_view unsignedText;  // everything after the sign
  bool allDigitsZero = true;
  // Decimal order of magnitude: position of the first non-zero digit
  // relative to the decimal point, plus the exponent (clamped).
  long long order = 0;
};

// Checks [+-] (digits [. digits] | . digits) [(e|E) [+-] digits] and
// gathers what the overflow decision needs. Returns false for anything else.
bool parseDecimal(std::string_view text, DecimalParts& parts) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    parts.negative = text[i] == '-';
    ++i;
  }
  parts.unsignedText = text.substr(i);

  std::size_t mantissaDigits = 0;
  bool seenPoint = false;
  long long integerDigitsAfterLeadingZeros = 0;
  long long zerosAfterPointBeforeFirstDigit = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seenPoint) return false;
      seenPoint = true;
      continue;
    }
    if (!isDigit(c)) break;
    ++mantissaDigits;
    if (c != '0') parts.allDigitsZero = false;
    if (!seenPoint) {
      if (!parts.allDigitsZero) ++integerDigitsAfterLeadingZeros;
    } else if (parts.allDigitsZero) {
      ++zerosAfterPointBeforeFirstDigit;
    }
  }
  if (mantissaDigits == 0) return false;

  long long exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponentNegative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponentNegative = text[i] == '-';
      ++i;
    }
    std::size_t exponentDigits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i) {
      ++exponentDigits;
      // Clamped far beyond any double exponent, so it cannot overflow.
      if (exponent < 1'000'000) exponent = exponent * 10 + (text[i] - '0');
    }
    if (exponentDigits == 0) return false;
    if (exponentNegative) exponent = -exponent;
  }
  if (i != text.size()) return false;

  parts.order = integerDigitsAfterLeadingZeros > 0
                    ? integerDigitsAfterLeadingZeros + exponent
                    : exponent - zerosAfterPointBeforeFirstDigit;
  return true;
}

}  // namespace

std::string formatNumber(float value) {
  std::string text;
  // A negative zero is written as 0, and a NaN has no sign worth showing.
  text += (value < 0.0f) ? '-' : ' ';
  const double magnitude = std::fabs(static_cast<double>(value));
  char digits[32];
  const int length = std::snprintf(digits, sizeof digits, "%.7G", magnitude);
  if (length > 0) text.append(digits, static_cast<std::size_t>(length));
  // The program keeps the "C" locale, but the number form must not depend
  // on it: a locale's decimal comma becomes a point again.
  const char* point = std::localeconv()->decimal_point;
  if (point != nullptr && point[0] != '\0' && point[0] != '.' && point[1] == '\0') {
    for (std::size_t i = 1; i < text.size(); ++i) {
      if (text[i] == point[0]) text[i] = '.';
    }
  }
  text += ' ';
  return text;
}

double entryToNumber(std::string_view text) {
  const std::string_view number = trimBlanks(text);
  DecimalParts parts;
  if (!parseDecimal(number, parts)) return kNoNumber;

  double magnitude = 0.0;
  if (!parts.allDigitsZero) {
    // from_chars takes no leading '+' and ignores the locale; the grammar
    // above has already excluded its extras (inf, nan, hex).
    const char* first = parts.unsignedText.data();
    const char* last = first + parts.unsignedText.size();
    const auto [end, error] =
        std::from_chars(first, last, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
      // Too large for a double is beyond float range; too small rounds to 0.
      if (parts.order > 0) return kNoNumber;
      magnitude = 0.0;
    } else if (error != std::errc() || end != last) {
      return kNoNumber;
    }
  }
  if (magnitude >= kFloatOverflowThreshold) return kNoNumber;
  return parts.negative ? -magnitude : magnitude;
}

}  // namespace armorpen::platform
