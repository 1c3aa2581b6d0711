/*
 * Writes the lines common to the results screen and the printed sheet, piece by piece, to the
 * device it is handed. Labels and unit words go out as fixed text and figures as numbers. The
 * limit, mode and exit blocks read one RunResults and pick their wording from its penetration mode
 * or its completeness; they compute no figure and keep no state. A line stays open until writeLine
 * or writeNumberLine ends it, so the order of calls is the order of the words on the line.
 */
#include "report/result_lines.h"

namespace armorpen {

using platform::Devices;
using platform::OutputDevice;

namespace {

// For these two modes the nose-first limit line carries a note; baseFirst and noseFirstByVelocity
// show the figure nblNoseFirst.
bool showsAlwaysNoseFirst(PenetrationMode mode) {
  return mode == PenetrationMode::noseFirstAtLowObliquity ||
         mode == PenetrationMode::alwaysNoseFirst;
}

}  // namespace

void writeValueLine(Devices& devices, OutputDevice device, std::string_view label, float value,
                    std::string_view unit) {
  devices.writeText(device, label);
  devices.writeNumber(device, value);
  devices.writeLine(device, unit);
}

void writeNoseFirstLimitLine(Devices& devices, OutputDevice device, const RunResults& results) {
  devices.writeText(device, "Navy B.L. (Nose-First Penetration) =");
  if (showsAlwaysNoseFirst(results.mode)) {
    // The text brings its own leading blank, since no number stands between it and the equals sign
    // to supply one.
    devices.writeLine(device, " NAVY B.L. (Always Nose-First)");
  } else {
    devices.writeNumber(device, results.nblNoseFirst);
    devices.writeLine(device, "feet/second");
  }
}

void writeLimitRatiosLine(Devices& devices, OutputDevice device, const RunResults& results) {
  devices.writeText(device, "NBL(N.F.)/TRUE NBL RATIO =");
  devices.writeNumber(device, results.noseFirstRatio);
  devices.writeText(device, "--- VS/TRUE NBL RATIO =");
  devices.writeNumberLine(device, results.velocityRatio);
}

void writeModeBlock(Devices& devices, OutputDevice device, const RunResults& results) {
  // There is no default case: a mode added to the enum writes nothing here until it gets a case of
  // its own.
  switch (results.mode) {
    case PenetrationMode::noseFirstAtLowObliquity:
      devices.writeLine(
          device,
          "ALL PENETRATIONS NOSE-FIRST AT OB <= 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.");
      devices.writeLine(device, "REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].");
      return;
    case PenetrationMode::baseFirst:
      devices.writeLine(
          device, "BASE-FIRST PENETRATION AT OB > 45 SO VR = EX = 0 & ENERGY NBL = TRUE NBL.");
      devices.writeLine(device, "REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (TRUE NBL)^2].");
      return;
    case PenetrationMode::alwaysNoseFirst:
    case PenetrationMode::noseFirstByVelocity:
      devices.writeLine(
          device, "NOSE-FIRST PENETRATION AT OB > 45 SO VR > 0 & EX > 0 & ENERGY NBL < TRUE NBL.");
      devices.writeLine(device,
                        "REMAINING VELOCITY VR = [COS(OB - EX)]SQRT[VS^2 - (ENERGY NBL)^2].");
      devices.writeText(device, "ENERGY NBL =");
      devices.writeNumber(device, results.energyNbl);
      devices.writeText(device, "feet/second -- ENERGY NBL/TRUE NBL RATIO =");
      devices.writeNumberLine(device, results.energyRatio);
      return;
  }
}

void writeExitBlock(Devices& devices, OutputDevice device, const RunResults& results) {
  // EX, deflection and VR are not read for an incomplete penetration, so their values do not
  // matter then.
  if (!results.complete) {
    devices.writeLine(device, "No complete penetration.  EX & VR are UNDEFINED.");
    return;
  }
  devices.writeLine(device, results.mode == PenetrationMode::baseFirst
                                ? "Base-First Penetration occurred at given Striking Velocity."
                                : "Nose-First Penetration occurred at given Striking Velocity.");
  // This overload picks the unit word from the value: an exit angle of 0.8 gives "degree", one of
  // 12.5 gives "degrees".
  writeValueLine(devices, device,
                 "Exit Angle (EX) (assumed to be in same plane as OB) =", results.exitAngle,
                 "degree", "degrees");
  writeValueLine(devices, device, "Deflection Angle (OB - EX) =", results.deflection, "degree",
                 "degrees");
  writeValueLine(devices, device, "Remaining Velocity (VR) =", results.remainingVelocity,
                 "foot/second", "feet/second");
}

}  // namespace armorpen
