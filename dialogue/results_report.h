#ifndef ARMORPEN_DIALOGUE_RESULTS_REPORT_H
#define ARMORPEN_DIALOGUE_RESULTS_REPORT_H

#include <armorpen/armorpen.h>

#include "platform/devices.h"

namespace armorpen {

// Writes the results screen of a run's figures. It only formats; it
// computes nothing.
void writeResultsReport(platform::Devices& devices, const RunResults& results);

}  // namespace armorpen

#endif
