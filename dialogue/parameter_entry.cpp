#include "dialogue/parameter_entry.h"

#include <string>
#include <string_view>

#include <armorpen/armorpen.h>

#include "platform/number_form.h"
#include "report/thickness_limit_lines.h"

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
// An accepted value is moved to its clamp where the clamp applies to its
// kind of entry: a kept thickness of exactly 6 calibres stays as it is, an
// obliquity of 80 is moved whether typed or kept. A thickness is judged
// against the diameter already entered.
void askQuantity(Devices& devices, const Question& question, InputField input, float& field,
                 float diameter = 0.0f) {
  for (;;) {
    const std::string entry = devices.readEntryLine(question.prompt);
    const EntryKind kind = entry.empty() ? EntryKind::kept : EntryKind::typed;
    if (kind == EntryKind::typed) field = entryToNumber(entry);
    if (!acceptsEntry(input, field, diameter, kind)) continue;
    if (kind == EntryKind::kept) writeEcho(devices, question, field);
    field = clampedEntry(input, field, diameter, kind);
    return;
  }
}

// The thickness limits for the diameter, between blank lines.
void writeThicknessLimits(Devices& devices, float diameter) {
  devices.writeLine(kConsole, "");
  for (const std::string& line : thicknessLimitLines(diameter)) devices.writeLine(kConsole, line);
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

void enterParameters(Devices& devices, RunInputs& inputs) {
  askQuantity(devices, kDiameter, InputField::diameter, inputs.diameter);
  askQuantity(devices, kWeight, InputField::weight, inputs.weight);

  writeThicknessLimits(devices, inputs.diameter);
  askQuantity(devices, kThickness, InputField::thickness, inputs.thickness, inputs.diameter);
  devices.writeText(kConsole, "PLATE THICKNESS IN CALIBERS =");
  devices.writeNumberLine(kConsole, storedFloat(limitedValue(inputOf(InputField::thickness),
                                                             inputs.thickness, inputs.diameter)));

  askQuantity(devices, kQualityFactor, InputField::qualityFactor, inputs.qualityFactor);
  // The model's obliquity tables end at 80 degrees; an entry of 80 itself,
  // typed or kept, is moved just inside (its clamp), so that an
  // interpolation never needs a row beyond the last.
  askQuantity(devices, kObliquity, InputField::obliquity, inputs.obliquity);

  askQuantity(devices, kStrikingVelocity, InputField::strikingVelocity, inputs.strikingVelocity);
  writeElongationNotes(devices);
  askQuantity(devices, kPercentElongation, InputField::percentElongation, inputs.percentElongation);
}

}  // namespace armorpen
