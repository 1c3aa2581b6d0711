#ifndef ARMORPEN_REPORT_PRINTED_REPORT_H
#define ARMORPEN_REPORT_PRINTED_REPORT_H

#include "model/run_records.h"
#include "platform/devices.h"

namespace armorpen {

// Prints the 20-line introduction page, ending with a form feed. It does
// not change which half of a page the next result sheet goes on.
void printIntroductionPage(platform::Devices& devices);

// Prints the run's result sheet on the half page that pageHalf names and
// moves pageHalf on: a top half gets the page header and ends with the
// separator block, a bottom half ends with a form feed.
void printResultSheet(platform::Devices& devices, const RunInputs& inputs,
                      const RunRecord& results, PrinterPageState& page);

}  // namespace armorpen

#endif
