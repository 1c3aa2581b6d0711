#ifndef ARMORPEN_MODEL_FIGURE_TEXT_H
#define ARMORPEN_MODEL_FIGURE_TEXT_H

// The exact conversion behind the one formatter of figures (declared in the
// public header), for where the standard library cannot do it.

#include <armorpen/armorpen.h>

namespace armorpen {

// The text of std::to_chars(value, general, 7) (C's %.7g in the "C" locale:
// "-0" for a negative zero, "inf", "-inf", "nan"), worked out from the exact
// decimal value of the float with whole-number arithmetic. The formatter
// uses it where the standard library has no floating-point to_chars; it is
// built everywhere so that it is tested against to_chars where there is one.
char* writeSevenDigitsExact(char* out, float value);

}  // namespace armorpen

#endif
