#include "report/thickness_limit_lines.h"

#include <cmath>

#include "report/report_lines.h"

namespace armorpen {
namespace {

// A limit figure in the number form: the dialogue's float figure in inches,
// or seven digits of the exact product of the calibres and the diameter in
// millimetres (the model's diameter shown in mm: 914.4 mm for a 152.4 mm
// shot).
std::string statedLimit(double calibres, float diameter, UnitSystem units) {
  if (units == UnitSystem::imperial) return numberForm(storedFloat(calibres * static_cast<double>(diameter)));
  const Quantity length = inputOf(InputField::thickness).unit.quantity;
  const double millimetres = static_cast<double>(fromModelUnits(diameter, length, units));
  return " " + formatSevenDigits(calibres * millimetres, FigureStyle::screen) + " ";
}

}  // namespace

std::vector<std::string> thicknessLimitLines(float diameter, UnitSystem units) {
  if (!(diameter > 0.0f) || !std::isfinite(diameter)) return {};
  const InputDescriptor& thickness = inputOf(InputField::thickness);
  const bool metric = units == UnitSystem::metric;
  return {
      "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =" + statedLimit(thickness.clamp.from, diameter, units) +
          (metric ? "MM" : "INCHES"),
      "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =" + statedLimit(thickness.lower.value, diameter, units) +
          (metric ? "MM" : "INCH"),
  };
}

}  // namespace armorpen
