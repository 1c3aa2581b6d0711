/*
 * Writes a table number through the library's writer, checking buffer room at compile time.
 */
#include "figure.h"

#include <armorpen/armorpen.h>

namespace armorpen::table {

static_assert(kFigureMaxLength >= kFigureTextMaxLength);

char* writeFigure(char* out, float value) {
  return writeFigureText(out, value, FigureStyle::table);
}

}  // namespace armorpen::table
