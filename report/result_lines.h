#ifndef ARMORPEN_REPORT_RESULT_LINES_H
#define ARMORPEN_REPORT_RESULT_LINES_H

// Lines that the results screen and the printed sheet share word for word.
// Each writes to the device it is given.

#include <string_view>

#include <armorpen/armorpen.h>

#include "platform/devices.h"

namespace armorpen {

// The singular unit word when the value shown is at most 1 (so also 0 and
// anything below 1), the plural otherwise.
inline std::string_view unitWord(float shownValue, std::string_view singular,
                                 std::string_view plural) {
  return shownValue <= 1.0f ? singular : plural;
}

// One line of a label, a value in the number form and its unit word, as in
// "Navy Ballistic Limit = 1583 feet/second".
void writeValueLine(platform::Devices& devices, platform::OutputDevice device,
                    std::string_view label, float value, std::string_view unit);

// The same with the unit word chosen by the value shown (see unitWord).
inline void writeValueLine(platform::Devices& devices, platform::OutputDevice device,
                           std::string_view label, float value, std::string_view singular,
                           std::string_view plural) {
  writeValueLine(devices, device, label, value, unitWord(value, singular, plural));
}

// "Navy B.L. (Nose-First Penetration) =" with the nose-first limit, or the
// note that the penetration is always nose-first.
void writeNoseFirstLimitLine(platform::Devices& devices, platform::OutputDevice device,
                             const RunResults& results);

// "NBL(N.F.)/TRUE NBL RATIO = ... --- VS/TRUE NBL RATIO = ...".
void writeLimitRatiosLine(platform::Devices& devices, platform::OutputDevice device,
                          const RunResults& results);

// The two or three lines that explain the run's penetration mode.
void writeModeBlock(platform::Devices& devices, platform::OutputDevice device,
                    const RunResults& results);

// "No complete penetration" or the four lines of a complete penetration:
// the mode of the exit, exit angle, deflection and remaining velocity.
void writeExitBlock(platform::Devices& devices, platform::OutputDevice device,
                    const RunResults& results);

}  // namespace armorpen

#endif
