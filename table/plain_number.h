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

// Reads `text` into `value` when it is such a number; false, with `value`
// untouched, when it is not.
inline bool readPlainNumber(std::string_view text, char decimalMark, double& value) {
  // Whole numbers up to 2^53 and powers of ten up to 10^22 are doubles
  // exactly.
  constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  std::size_t i = 0;
  const bool negative = !text.empty() && text[0] == '-';
  if (negative) i = 1;
  std::uint64_t whole = 0;
  std::size_t digits = 0, fraction = 0;
  bool mark = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      // 19 digits cannot overflow 64 bits.
      if (++digits > 19) return false;
      whole = whole * 10 + static_cast<std::uint64_t>(c - '0');
      if (mark) ++fraction;
      continue;
    }
    if (c != decimalMark || mark || digits == 0) return false;
    mark = true;
  }
  if (digits == 0 || (mark && fraction == 0) || whole > kExactWhole || fraction > 22) return false;
  // A whole number (the commonest cell) needs no division.
  const double magnitude = fraction == 0 ? static_cast<double>(whole) : static_cast<double>(whole) / kPowers[fraction];
  value = negative ? -magnitude : magnitude;
  return true;
}

}  // namespace armorpen::table

#endif
