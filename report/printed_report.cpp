/*
 * Sends the introduction page and the result sheets to the printer device, one write after
 * another, so the order of the calls is the layout of the paper. A result sheet is an inputs block
 * followed by a results block, and two sheets share a page. The caller's PrinterPageState is the
 * only state kept from one sheet to the next, so the same object must be passed for each sheet of
 * a session.
 */
#include "report/printed_report.h"

#include <string_view>

#include "report/program_texts.h"
#include "report/result_lines.h"
#include "report/sheet_texts.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

namespace {

constexpr OutputDevice kPrinter = OutputDevice::printer;

// The five inputs as the sheet shows them; the rest of the sheet shows
// values the run has already rounded.
struct SheetInputs {
  float thickness;
  float diameter;
  float qualityFactor;
  float weight;
  float elongation;
};

// The braces fill SheetInputs by position and all five fields are floats, so a changed field order
// would still compile and print figures under the wrong labels.
SheetInputs roundSheetInputs(const RunInputs& inputs) {
  return {roundFigure(inputs.thickness, 1000), roundFigure(inputs.diameter, 1000),
          roundFigure(inputs.qualityFactor, 1000), roundFigure(inputs.weight, 1000),
          roundFigure(inputs.percentElongation, 10)};
}

void writeInputsBlock(Devices& devices, const SheetInputs& sheet, const RunResults& results) {
  devices.writeLine(kPrinter, kSheetStart);
  writeValueLine(devices, kPrinter, "PLATE Actual Thickness =", sheet.thickness, "inch", "inches");
  devices.writeText(kPrinter, "PLATE Quality Factor   =");
  devices.writeNumber(kPrinter, sheet.qualityFactor);
  devices.writeText(kPrinter, "--- Percent Elongation =");
  devices.writeNumberLine(kPrinter, sheet.elongation);
  devices.writeText(kPrinter, "PROJECTILE Diameter    =");
  // The unit word is chosen from the rounded diameter, the same value that was just printed, so
  // word and figure agree.
  devices.writeNumber(kPrinter, sheet.diameter);
  // The trailing blank parts the unit from the dashes that follow.
  devices.writeText(kPrinter, unitWord(sheet.diameter, "inch ", "inches "));
  writeValueLine(devices, kPrinter, "--- Total Weight =", sheet.weight, "pound", "pounds");
  writeValueLine(devices, kPrinter, "Striking Velocity (VS) =", results.vsRounded, "foot/second",
                 "feet/second");
  writeValueLine(devices, kPrinter, "Obliquity Angle (OB)   =", results.obliquityRounded, "degree",
                 "degrees");
  devices.writeLine(kPrinter, "");
}

void writeResultsBlock(Devices& devices, const RunResults& results) {
  devices.writeLine(kPrinter, "  **RESULTS:");
  writeValueLine(devices, kPrinter, "Navy Ballistic Limit       =", results.nbl, "feet/second");
  writeValueLine(devices, kPrinter, "Energy/Unit Hole Volume    =", results.energyDensity,
                 "ft-lbs/in^3 (Actual Energy Density)");
  writeValueLine(devices, kPrinter, "Energy Density X COS(OB)^2 =", results.normalEnergyDensity,
                 "ft-lbs/in^3 (Normal Energy Density)");
  writeNoseFirstLimitLine(devices, kPrinter, results);
  writeLimitRatiosLine(devices, kPrinter, results);
  writeModeBlock(devices, kPrinter, results);
  devices.writeLine(kPrinter, "");
  writeExitBlock(devices, kPrinter, results);
}

}  // namespace

// Counts 4 title lines, 8 assumption lines, 1 note, 3 base-first lines, 3 blanks and the form feed
// line: 20 writes.
void printIntroductionPage(Devices& devices) {
  for (std::string_view line : kTitleLines) devices.writeLine(kPrinter, line);
  devices.writeLine(kPrinter, "");
  for (std::string_view line : kAssumptionNotes) devices.writeLine(kPrinter, line);
  devices.writeLine(kPrinter, "");
  devices.writeLine(kPrinter, kSharplyPointedNote);
  devices.writeLine(kPrinter, "");
  for (std::string_view line : kBaseFirstNotes) devices.writeLine(kPrinter, line);
  devices.writeLine(kPrinter, platform::formFeed);
}

void printResultSheet(Devices& devices, const RunInputs& inputs, const RunResults& results,
                      PrinterPageState& page) {
  const SheetInputs sheet = roundSheetInputs(inputs);
  // Only the value 1 brings the header. Starting from 1, two sheets give header, sheet, separator,
  // then sheet, form feed, and pageHalf is 1 again.
  if (page.pageHalf == 1) {
    devices.writeLine(kPrinter, kPageHeader);
    devices.writeLine(kPrinter, "");
  }
  writeInputsBlock(devices, sheet, results);
  writeResultsBlock(devices, results);

  // Tests the same pageHalf as the header check above, so it must not change in between. Any value
  // but -1 is handled as a top half here and becomes -1.
  if (page.pageHalf == -1) {
    devices.writeLine(kPrinter, platform::formFeed);
    page.pageHalf = 1;
  } else {
    page.pageHalf = -1;
    devices.writeLine(kPrinter, "");
    devices.writeLine(kPrinter, kSheetSeparator);
    devices.writeLine(kPrinter, "");
  }
}

}  // namespace armorpen
