#include "dialogue/results_report.h"

#include <string_view>

#include "report/program_texts.h"
#include "report/result_lines.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

void writeResultsReport(Devices& devices, const RunResults& results) {
  constexpr OutputDevice kConsole = OutputDevice::console;

  devices.writeLine(kConsole, "");
  writeValueLine(devices, kConsole, "Navy Ballistic Limit =", results.nbl, "feet/second");
  writeValueLine(devices, kConsole, "Energy/Unit Hole Volume      =", results.energyDensity,
                 "ft-lbs/in^3 (Actual Energy Density)");
  writeValueLine(devices, kConsole, "Energy Density X COS(OB)^2   =", results.normalEnergyDensity,
                 "ft-lbs/in^3 (Normal Energy Density)");
  devices.writeLine(kConsole, "");

  for (std::string_view line : kBaseFirstNotes) devices.writeLine(kConsole, line);
  writeNoseFirstLimitLine(devices, kConsole, results);
  writeLimitRatiosLine(devices, kConsole, results);
  devices.writeLine(kConsole, kSharplyPointedNote);
  writeModeBlock(devices, kConsole, results);
  devices.writeLine(kConsole, "");

  writeValueLine(devices, kConsole, "Striking Velocity (VS) =", results.vsRounded, "foot/second",
                 "feet/second");
  writeValueLine(devices, kConsole, "Obliquity Angle   (OB) =", results.obliquityRounded, "degree",
                 "degrees");
  devices.writeLine(kConsole, "");

  writeExitBlock(devices, kConsole, results);
  devices.writeLine(kConsole, "");
}

}  // namespace armorpen
