#include "dialogue/results_report.h"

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

  devices.writeLine(kConsole,
                    "BASE-FIRST PENETRATIONS OCCUR AT THE NAVY B.L. IF T/D UNDER 0.25 CALIBER AND");
  devices.writeLine(kConsole,
                    "OB > 67.5 DEG FOR T/D <= 0.1 CALIBER OR OB > 65 DEG FOR T/D < 0.25 CALIBER.");
  devices.writeLine(kConsole,
                    "THIS OCCURS ONLY IF THE STRIKING VELOCITY IS BETWEEN THE TRUE NBL & NBL(N.F.).");
  writeNoseFirstLimitLine(devices, kConsole, results);
  writeLimitRatiosLine(devices, kConsole, results);
  devices.writeLine(kConsole,
                    "SHARPLY POINTED PROJECTILES DO NOT PUNCH OUT ARMOR MATERIAL DURING PENETRATION.");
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
