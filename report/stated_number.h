#ifndef ARMORPEN_REPORT_STATED_NUMBER_H
#define ARMORPEN_REPORT_STATED_NUMBER_H

// Fixed texts of the program that state a limit ("(80 Degrees Maximum)",
// ".001 CALIBER") are written out as they stand, byte for byte. These
// helpers read the number such a text states at compile time, so that the
// text can be checked against the limit in kInputs it restates.

#include <cstddef>
#include <string_view>

namespace armorpen {

// The number written in `text` right after the first `before`: digits with
// at most one decimal point ("3500", ".001"). -1 when `before` is missing
// or no digit follows it.
constexpr double statedNumber(std::string_view text, std::string_view before) {
  const std::size_t at = text.find(before);
  if (at == std::string_view::npos) return -1.0;
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t i = at + before.size();
  bool anyDigit = false;
  double whole = 0.0;
  for (; i < text.size() && isDigit(text[i]); ++i, anyDigit = true) whole = whole * 10.0 + (text[i] - '0');
  double fraction = 0.0;
  double scale = 1.0;
  if (i < text.size() && text[i] == '.') {
    for (++i; i < text.size() && isDigit(text[i]); ++i, anyDigit = true) {
      fraction = fraction * 10.0 + (text[i] - '0');
      scale *= 10.0;
    }
  }
  return anyDigit ? whole + fraction / scale : -1.0;
}

// Whether `text` states `limit` right after `before`, compared as the
// floats the two are stored as (the limit .001 is the float 0.001).
constexpr bool statesLimit(std::string_view text, std::string_view before, double limit) {
  const double stated = statedNumber(text, before);
  return stated >= 0.0 && static_cast<float>(stated) == static_cast<float>(limit);
}

}  // namespace armorpen

#endif
