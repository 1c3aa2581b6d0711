#ifndef ARMORPEN_MODEL_TABLE_INDEX_H
#define ARMORPEN_MODEL_TABLE_INDEX_H

namespace armorpen {

// Turns a whole number held as a float into a table index from 0 to `last`.
// For the inputs that parameter entry accepts the value already lies in that
// range and is returned unchanged. Anything else (negative, too large,
// infinite or NaN, from inputs outside the model's domain) is clamped to the
// nearest end, NaN to 0, so that no lookup can leave its table and the float
// is never converted to an integer outside the integer's range.
constexpr int tableIndex(float wholeNumber, int last) {
  if (!(wholeNumber >= 0.0f)) return 0;  // negative or NaN
  if (wholeNumber >= static_cast<float>(last)) return last;
  return static_cast<int>(wholeNumber);
}

}  // namespace armorpen

#endif
