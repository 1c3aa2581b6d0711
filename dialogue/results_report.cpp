#include "dialogue/results_report.h"

#include <string_view>

#include "report/program_texts.h"
#include "report/result_lines.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

void writeResultsReport(Devices& devices, const RunInputs& /*inputs*/, const RunResults& results) {
  constexpr OutputDevice kConsole = OutputDevice::console;

  devices.writeLine(kConsole, "");
  devices.writeText(kConsole, "Navy Ballistic Limit =");
  devices.writeNumber(kConsole, results.nbl);
  devices.writeLine(kConsole, "feet/second");
  devices.writeText(kConsole, "Energy/Unit Hole Volume      =");
  devices.writeNumber(kConsole, results.energyDensity);
  devices.writeLine(kConsole, "ft-lbs/in^3 (Actual Energy Density)");
  devices.writeText(kConsole, "Energy Density X COS(OB)^2   =");
  devices.writeNumber(kConsole, results.normalEnergyDensity);
  devices.writeLine(kConsole, "ft-lbs/in^3 (Normal Energy Density)");
  devices.writeLine(kConsole, "");

  for (std::string_view line : kBaseFirstNotes) devices.writeLine(kConsole, line);
  writeNoseFirstLimitLine(devices, kConsole, results);
  writeLimitRatiosLine(devices, kConsole, results);
  devices.writeLine(kConsole, kSharplyPointedNote);
  writeModeBlock(devices, kConsole, results);
  devices.writeLine(kConsole, "");

  devices.writeText(kConsole, "Striking Velocity (VS) =");
  devices.writeNumber(kConsole, results.vsRounded);
  devices.writeLine(kConsole, unitWord(results.vsRounded, "foot/second", "feet/second"));
  devices.writeText(kConsole, "Obliquity Angle   (OB) =");
  devices.writeNumber(kConsole, results.obliquityRounded);
  devices.writeLine(kConsole, unitWord(results.obliquityRounded, "degree", "degrees"));
  devices.writeLine(kConsole, "");

  writeExitBlock(devices, kConsole, results);
  devices.writeLine(kConsole, "");
}

}  // namespace armorpen
