#ifndef ARMORPEN_TABLE_PLAIN_NUMBER_H
#define ARMORPEN_TABLE_PLAIN_NUMBER_H

// The quick reading of the numbers a case list mostly holds: an optional
// minus, digits, and perhaps a decimal mark and more digits ("1500",
// "0.5", "-3,25" with a decimal comma), with few enough digits that the
// value is an exact whole number over an exact power of ten. One division
// of the two then rounds as the full reading of the text does (readEntry):
// both give the double nearest to the decimal value. Anything else (blanks,
// a sign of plus, an exponent, many digits, no digit on one side of the
// mark) is left to the full reading, with its messages.

#include <cstdint>
#include <string_view>

namespace armorpen::table {

// Reads such a number from the start of [first, last) into `value` and
// returns where it ends (the first byte after it); nullptr, with `value`
// untouched, when none starts there. It ends at the first byte that is
// neither a digit nor the first decimal mark after a digit.
inline const char* scanPlainNumber(const char* first, const char* last, char decimalMark, double& value) {
  // Whole numbers up to 2^53 and powers of ten up to 10^22 are doubles
  // exactly.
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const char* p = first;
  const bool negative = p != last && *p == '-';
  if (negative) ++p;
  // The digits before the mark, then those after it; more than 19 in all
  // are refused below, so a whole that wrapped around is never used.
  std::uint64_t whole = 0;
  const char* const wholeStart = p;
  for (; p != last && static_cast<unsigned char>(*p - '0') < 10; ++p) {
    whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
  }
  const std::size_t wholeDigits = static_cast<std::size_t>(p - wholeStart);
  std::size_t fraction = 0;
  const bool mark = wholeDigits > 0 && p != last && *p == decimalMark;
  if (mark) {
    const char* const fractionStart = ++p;
    for (; p != last && static_cast<unsigned char>(*p - '0') < 10; ++p) {
      whole = whole * 10 + static_cast<std::uint64_t>(*p - '0');
    }
    fraction = static_cast<std::size_t>(p - fractionStart);
  }
  const std::size_t digits = wholeDigits + fraction;
  if (digits == 0 || digits > 19 || (mark && fraction == 0) || whole > kExactWhole || fraction > 22) return nullptr;
  // A whole number (the commonest cell) needs no division.
  const double magnitude = fraction == 0 ? static_cast<double>(whole) : static_cast<double>(whole) / kPowers[fraction];
  value = negative ? -magnitude : magnitude;
  return p;
}

// Reads `text` into `value` when it is such a number and nothing else;
// false, with `value` untouched, when it is not.
inline bool readPlainNumber(std::string_view text, char decimalMark, double& value) {
  const char* const last = text.data() + text.size();
  double read = 0;
  const char* const end = scanPlainNumber(text.data(), last, decimalMark, read);
  // An empty view may have no data: nullptr is then also its end.
  if (end == nullptr || end != last) return false;
  value = read;
  return true;
}

}  // namespace armorpen::table

#endif
