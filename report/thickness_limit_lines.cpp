#include "report/thickness_limit_lines.h"

#include <cmath>
#include <string_view>

#include "report/report_lines.h"
#include "report/stated_number.h"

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

constexpr const InputDescriptor& kThickness = inputOf(InputField::thickness);

// The lines state the thickest plate kept as typed (the clamp's start) and
// the thinnest accepted (the lower limit), in calibres, as the program has
// always written them; the figures must be those of kInputs.
constexpr std::string_view kMaximumWords = "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =";
constexpr std::string_view kMinimumWords = "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =";
static_assert(kThickness.inCalibres && kThickness.clamp.present);
static_assert(statesLimit(kMaximumWords, "THICKNESS IS ", kThickness.clamp.from),
              "the maximum line states the clamp's start in kInputs");
static_assert(statesLimit(kMinimumWords, "THICKNESS IS ", kThickness.lower.value),
              "the minimum line states the lower limit in kInputs");

}  // namespace

std::vector<std::string> thicknessLimitLines(float diameter, UnitSystem units) {
  if (!(diameter > 0.0f) || !std::isfinite(diameter)) return {};
  const bool metric = units == UnitSystem::metric;
  return {
      std::string(kMaximumWords) + statedLimit(kThickness.clamp.from, diameter, units) + (metric ? "MM" : "INCHES"),
      std::string(kMinimumWords) + statedLimit(kThickness.lower.value, diameter, units) + (metric ? "MM" : "INCH"),
  };
}

}  // namespace armorpen
