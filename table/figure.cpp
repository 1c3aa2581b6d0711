#include "figure.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace armorpen::table {

char* writeFigure(char* out, float value) {
  char* const limit = out + kFigureMaxLength;
  // Most figures of a row are whole numbers (limits, velocities, energy
  // densities); below 10^7 their %.7g text is the plain integer, and the
  // integer conversion is several times faster than the general one.
  if (std::fabs(value) < 1e7f && value == std::floor(value)) {
    return std::to_chars(out, limit, static_cast<long>(value)).ptr;
  }
  if (std::isnan(value)) {
    std::memcpy(out, "nan", 3);
    return out + 3;
  }
  // Infinities come out as "inf" and "-inf".
  return std::to_chars(out, limit, value, std::chars_format::general, 7).ptr;
}

}  // namespace armorpen::table
