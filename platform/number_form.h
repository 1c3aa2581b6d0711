#ifndef ARMORPEN_PLATFORM_NUMBER_FORM_H
#define ARMORPEN_PLATFORM_NUMBER_FORM_H

#include <string>
#include <string_view>

namespace armorpen::platform {

// The number form of both devices: one blank or a minus sign, at most seven
// significant digits without trailing zeros (C's %.7G of the magnitude, so
// 12345678 is 1.234568E+07 and an infinity INF), then one blank. A negative
// zero is written as 0. It is the reports' numberForm (report_lines.h), so
// the console, the printer and the web page write figures alike.
std::string formatNumber(float value);

// Converts an entry to a number: the model's entryToNumber. Blanks and tabs
// around it are ignored; the rest must be a plain decimal number (optional
// sign, digits with at most one decimal point, optional exponent). Anything
// else, and any value beyond the float range, gives NaN, which every
// acceptance test rejects; a value too small for a float is 0.
float entryToNumber(std::string_view text);

}  // namespace armorpen::platform

#endif
