#include "dialogue/parameter_entry.h"

#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include <armorpen/armorpen.h>

#include "dialogue/report_writing.h"
#include "report/report_lines.h"
#include "report/stated_number.h"
#include "report/thickness_limit_lines.h"

namespace armorpen {
namespace {

using platform::Devices;
using platform::OutputDevice;

constexpr OutputDevice kConsole = OutputDevice::console;

struct Question {
  InputField field;
  std::string_view prompt;
  std::string_view echoLabel;
  std::string_view echoUnit;  // empty: the number ends the echo line
};

// The seven questions, in the order of kInputs.
constexpr Question kQuestions[] = {
    {InputField::diameter, "Projectile Diameter (Inches): ", "Projectile Diameter Used is", "inches"},
    {InputField::weight, "Projectile Total Weight (Pounds): ", "Projectile Weight Used is", "pounds"},
    {InputField::thickness, "Plate Thickness (Inches): ", "Plate Thickness Used is", "inches"},
    {InputField::qualityFactor, "Plate Quality Factor (Dimensionless): ", "Plate Quality Factor Used is", ""},
    {InputField::obliquity, "Obliquity (Degrees) (80 Degrees Maximum): ", "Obliquity Angle Used is", "degrees"},
    {InputField::strikingVelocity, "Striking Velocity (Feet/Second) (3500 Feet/Second Maximum): ",
     "Striking Velocity Used is", "feet/second"},
    {InputField::percentElongation, "Percent Elongation of Armor Metal Used (10% Minimum): ",
     "Percent Elongation Used is", "percent"},
};

// Every input of kInputs has its question, in the same order.
constexpr bool asksEveryInput() {
  if (std::size(kQuestions) != std::size(kInputs)) return false;
  for (std::size_t i = 0; i < std::size(kQuestions); ++i) {
    if (kQuestions[i].field != kInputs[i].field) return false;
  }
  return true;
}
static_assert(asksEveryInput(), "each input of kInputs needs its question here");

// The limit a prompt states, "(80 Degrees Maximum)" or "(10% Minimum)",
// right after the parenthesis that ends in `word`.
constexpr bool promptStates(std::string_view prompt, std::string_view word, double limit) {
  const std::size_t at = prompt.find(word);
  return at != std::string_view::npos && statesLimit(prompt.substr(prompt.rfind('(', at)), "(", limit);
}

// A prompt states each limit of its input that is neither 0 nor in
// calibres (the thickness limit lines state those), and states it as
// kInputs has it.
constexpr bool statesItsLimits(const Question& question) {
  const InputDescriptor& input = inputOf(question.field);
  const bool upper = !input.inCalibres && input.upper.present;
  const bool lower = !input.inCalibres && input.lower.present && input.lower.value != 0.0;
  const bool statesUpper = question.prompt.find("Maximum") != std::string_view::npos;
  const bool statesLower = question.prompt.find("Minimum") != std::string_view::npos;
  return upper == statesUpper && lower == statesLower &&
         (!upper || promptStates(question.prompt, "Maximum", input.upper.value)) &&
         (!lower || promptStates(question.prompt, "Minimum", input.lower.value));
}

constexpr bool promptsStateTheirLimits() {
  for (const Question& question : kQuestions) {
    if (!statesItsLimits(question)) return false;
  }
  return true;
}
static_assert(promptsStateTheirLimits(), "a prompt states the limits of kInputs");

// A line of text pieces and figures, written as the reports write theirs.
void writeLineOf(Devices& devices, ReportLine line) { writeReportLines(devices, kConsole, {std::move(line)}); }

void writeEcho(Devices& devices, const Question& question, float value) {
  ReportLine line{ReportPiece::words(question.echoLabel), ReportPiece::figure(value)};
  if (!question.echoUnit.empty()) line.push_back(ReportPiece::words(question.echoUnit));
  writeLineOf(devices, std::move(line));
}

// One question. An empty entry tests the kept value and echoes it when it
// passes; a typed entry is stored (even when it then fails, so a rejected
// value is not silently replaced by an older one) and passes without echo.
// An accepted value is moved to its clamp where the clamp applies to its
// kind of entry: a kept thickness of exactly 6 calibres stays as it is, an
// obliquity of 80 is moved whether typed or kept. A thickness is judged
// against the diameter already entered.
void askQuantity(Devices& devices, const Question& question, float& field, float diameter) {
  const InputField input = question.field;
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
  for (const Question& question : kQuestions) {
    const InputField field = question.field;
    if (field == InputField::thickness) writeThicknessLimits(devices, inputs.diameter);
    if (field == InputField::percentElongation) writeElongationNotes(devices);
    askQuantity(devices, question, inputs.*inputOf(field).member, inputs.diameter);
    if (field == InputField::thickness) {
      writeLineOf(devices, {ReportPiece::words("PLATE THICKNESS IN CALIBERS ="),
                            ReportPiece::figure(storedFloat(
                                limitedValue(inputOf(field), inputs.thickness, inputs.diameter)))});
    }
  }
}

}  // namespace armorpen
