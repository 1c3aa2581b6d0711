#ifndef ARMORPEN_TABLE_FIGURE_H
#define ARMORPEN_TABLE_FIGURE_H

// Number text for the table: the digits the dialogue's number form shows.

namespace armorpen::table {

// Room that writeFigure may need.
inline constexpr int kFigureMaxLength = 24;

// Writes `value` with at most seven significant digits and no trailing
// zeros, the digits of C's %.7g, which the dialogue's screen uses (so
// 1583, 0.9476, 79.9999, 1.234568e+07). Unlike the screen the text has no
// surrounding blanks, a negative zero is "0", the exponent letter is a
// lower-case e, and infinities and NaN are "inf", "-inf" and "nan".
// Returns the end of the text; `out` needs kFigureMaxLength chars.
char* writeFigure(char* out, float value);

}  // namespace armorpen::table

#endif
