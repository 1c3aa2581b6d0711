#include "dialogue/parameter_entry.h"

#include <string>
#include <string_view>

#include "model/ballistic_limit.h"
#include "model/entry_limits.h"
#include "model/stored_value.h"
#include "platform/number_form.h"

namespace armorpen {
namespace {

using platform::Devices;
using platform::OutputDevice;

constexpr OutputDevice kConsole = OutputDevice::console;

struct Question {
  std::string_view prompt;
  std::string_view echoLabel;
  std::string_view echoUnit;  // empty: the number ends the echo line
};

constexpr Question kDiameter{"Projectile Diameter (Inches): ", "Projectile Diameter Used is", "inches"};
constexpr Question kWeight{"Projectile Total Weight (Pounds): ", "Projectile Weight Used is", "pounds"};
constexpr Question kThickness{"Plate Thickness (Inches): ", "Plate Thickness Used is", "inches"};
constexpr Question kQualityFactor{"Plate Quality Factor (Dimensionless): ",
                                  "Plate Quality Factor Used is", ""};
constexpr Question kObliquity{"Obliquity (Degrees) (80 Degrees Maximum): ",
                              "Obliquity Angle Used is", "degrees"};
constexpr Question kStrikingVelocity{
    "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): ", "Striking Velocity Used is",
    "feet/second"};
constexpr Question kPercentElongation{"Percent Elongation of Armor Metal Used (10% Minimum): ",
                                      "Percent Elongation Used is", "percent"};

void writeEcho(Devices& devices, const Question& question, float value) {
  devices.writeText(kConsole, question.echoLabel);
  if (question.echoUnit.empty()) {
    devices.writeNumberLine(kConsole, value);
  } else {
    devices.writeNumber(kConsole, value);
    devices.writeLine(kConsole, question.echoUnit);
  }
}

// One question. An empty entry tests the kept value and echoes it when it
// passes; a typed entry is stored (even when it then fails, so a rejected
// value is not silently replaced by an older one) and passes without echo.
// acceptsKept and acceptsTyped differ only for the thickness; finishTyped
// applies the thickness clamp to an accepted typed value.
template <typename KeptTest, typename TypedTest, typename FinishTyped>
void askQuantity(Devices& devices, const Question& question, float& field, KeptTest acceptsKept,
                 TypedTest acceptsTyped, FinishTyped finishTyped) {
  for (;;) {
    const std::string entry = devices.readEntryLine(question.prompt);
    if (entry.empty()) {
      if (acceptsKept(field)) {
        writeEcho(devices, question, field);
        return;
      }
      continue;
    }
    field = stored(platform::entryToNumber(entry));
    if (acceptsTyped(field)) {
      field = finishTyped(field);
      return;
    }
  }
}

template <typename Test>
void askQuantity(Devices& devices, const Question& question, float& field, Test accepts) {
  askQuantity(devices, question, field, accepts, accepts, [](float value) { return value; });
}

void writeThicknessLimits(Devices& devices, float diameter) {
  devices.writeLine(kConsole, "");
  devices.writeText(kConsole, "MAXIMUM ALLOWED PLATE THICKNESS IS 6 CALIBERS =");
  devices.writeNumber(kConsole, thickestStatedThickness(diameter));
  devices.writeLine(kConsole, "INCHES");
  devices.writeText(kConsole, "MINIMUM ALLOWED PLATE THICKNESS IS .001 CALIBER =");
  devices.writeNumber(kConsole, thinnestStatedThickness(diameter));
  devices.writeLine(kConsole, "INCH");
  devices.writeLine(kConsole, "");
}

void writeElongationNotes(Devices& devices) {
  devices.writeLine(kConsole,
                    "PERCENT ELONGATION (PE) MEASURES RESILIENCE. LOWER PE INCREASES SCALING EFFECTS.");
  devices.writeLine(kConsole,
                    "PE DECREASES NBL WITH INCREASING PROJECTILE SIZE ONLY IF PROJECTILE OVER 8 INCH.");
  devices.writeLine(kConsole,
                    "ALSO, IF PE IS 25% OR MORE, IT HAS NO EFFECT & ONLY STANDARD SCALING IS USED.");
}

}  // namespace

void enterParameters(Devices& devices, RunInputs& inputs, RunRecord& results) {
  askQuantity(devices, kDiameter, inputs.diameter, acceptsDiameter);
  askQuantity(devices, kWeight, inputs.weight, acceptsWeight);
  deriveProjectileTerms(inputs, results);

  writeThicknessLimits(devices, inputs.diameter);
  const float diameter = inputs.diameter;
  askQuantity(
      devices, kThickness, inputs.thickness,
      [diameter](float value) { return acceptsKeptThickness(value, diameter); },
      [diameter](float value) { return acceptsTypedThickness(value, diameter); },
      [diameter](float value) { return clampTypedThickness(value, diameter); });
  devices.writeText(kConsole, "PLATE THICKNESS IN CALIBERS =");
  devices.writeNumberLine(kConsole, stored(static_cast<double>(inputs.thickness) / inputs.diameter));

  askQuantity(devices, kQualityFactor, inputs.qualityFactor, acceptsQualityFactor);
  askQuantity(devices, kObliquity, inputs.obliquity, acceptsObliquity);
  // The model's obliquity tables end at 80 degrees; 80 itself is kept just
  // inside so that an interpolation never needs a row beyond the last.
  inputs.obliquity = clampObliquity(inputs.obliquity);
  derivePlateTerms(inputs, results);

  askQuantity(devices, kStrikingVelocity, inputs.strikingVelocity, acceptsStrikingVelocity);
  writeElongationNotes(devices);
  askQuantity(devices, kPercentElongation, inputs.percentElongation, acceptsPercentElongation);
}

}  // namespace armorpen
