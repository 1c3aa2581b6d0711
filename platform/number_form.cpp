#include "platform/number_form.h"

#include <armorpen/armorpen.h>

namespace armorpen::platform {

std::string formatNumber(float value) {
  // The figure carries a minus sign of its own; anything else (a negative
  // zero and a NaN included) takes a blank in its place.
  std::string text = value < 0.0f ? "" : " ";
  text += formatFigure(value);
  text += ' ';
  return text;
}

float entryToNumber(std::string_view text) { return armorpen::entryToNumber(text); }

}  // namespace armorpen::platform
