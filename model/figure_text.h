#ifndef ARMORPEN_MODEL_FIGURE_TEXT_H
#define ARMORPEN_MODEL_FIGURE_TEXT_H

// The one formatter of figures: seven significant digits, written into a
// caller's buffer for the callers that write many figures (the table).
// formatFigure in the public header gives the same text as a string.

#include <armorpen/armorpen.h>

namespace armorpen {

// Room that writeFigureText and writeSevenDigitsExact may need.
inline constexpr int kFigureTextMaxLength = 24;

// Writes formatFigure(value, style) to `out` (kFigureTextMaxLength chars)
// and returns the end of the text.
char* writeFigureText(char* out, float value, FigureStyle style);

// The text of std::to_chars(value, general, 7) (C's %.7g in the "C" locale:
// "-0" for a negative zero, "inf", "-inf", "nan"), worked out from the exact
// decimal value of the float with whole-number arithmetic. The formatter
// uses it where the standard library has no floating-point to_chars; it is
// built everywhere so that it is tested against to_chars where there is one.
char* writeSevenDigitsExact(char* out, float value);

}  // namespace armorpen

#endif
