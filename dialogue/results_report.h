#ifndef ARMORPEN_DIALOGUE_RESULTS_REPORT_H
#define ARMORPEN_DIALOGUE_RESULTS_REPORT_H

#include "model/run_records.h"
#include "platform/devices.h"

namespace armorpen {

// Writes the results screen of a run whose model results are complete
// (computeRunResults has run). It only formats; it computes nothing.
void writeResultsReport(platform::Devices& devices, const RunInputs& inputs,
                        const RunRecord& results);

}  // namespace armorpen

#endif
